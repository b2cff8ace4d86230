// The settings file moves from the top of the configuration directory into the program's own
// folder there, at the start that finds it: bytes, mode and links as they were, nothing ever
// replaced, and whatever fails leaves it usable where it was.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/app/file_paths.h"
#include "core/app/settings_move.h"

namespace tacklet {
namespace {

namespace fs = std::filesystem;
using Outcome = SettingsMove::Outcome;

// Code page 932 and CR LF: bytes that any rewriting would change.
const std::string kSettings =
    "; mine\r\n[Tacklet]\r\nFaceName=\x82\x6c\x82\x72\r\nAlignPos=1015\r\n";

// A scratch directory for one test, made on construction and removed with everything in it on
// destruction.
class Top {
  public:
    // mkdtemp writes the name it made over the six X in the buffer, so the pattern must be a
    // writable string. path_ takes it only after success.
    explicit Top(const char* under = "/tmp") {
        std::string pattern = std::string(under) + "/tacklet-move-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    // fs::remove_all removes a symbolic link itself and not what it points to, so a link into
    // another Top leaves that tree to its own destructor.
    ~Top() {
        if (!path_.empty()) {
            fs::remove_all(path_);
        }
    }
    Top(const Top&) = delete;
    Top& operator=(const Top&) = delete;
    // To be asserted before a path is used: with path_ empty, path("config") would be "/config" at
    // the root of the file system.
    bool made() const { return !path_.empty(); }
    std::string path(const std::string& below = {}) const {
        return below.empty() ? path_ : path_ + "/" + below;
    }

  private:
    std::string path_;
};

// The paths of a user whose configuration directory is `config`.
FilePaths pathsIn(const std::string& config) {
    return chooseFilePaths("/nonexistent-tacklet-dir/", {"/nonexistent-home", "", config, ""},
                           ::getuid());
}

// The parent directory must exist. chmod sets the mode exactly, whereas a mode given at creation
// would be reduced by the umask.
void write(const std::string& path, const std::string& bytes, mode_t mode = 0600) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the mode changes.
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
}

// A file that cannot be opened gives a marker and not an empty string, so a lost file is not taken
// for an empty one. A dangling link gives the marker too.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "<unreadable>";
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// lstat looks at a link itself, not at its target. A path that is not there gives 0, which is
// neither file, link nor FIFO. Masking with 07777 leaves the permissions without the type.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Gives the text stored in the link without following it, so the target may be absent. What is no
// link gives an empty string, since the error goes into the code and is not thrown.
std::string linkTarget(const std::string& path) {
    std::error_code error;
    return fs::read_symlink(path, error).string();
}

TEST(SettingsMove, TheStartThatFindsTheOldFileMovesItAsItIs) {
    struct Case {
        const char* name;
        // Puts what the user had below the configuration directory `config` (inside `top`).
        std::function<void(const std::string& top, const std::string& config)> before;
        Outcome outcome;
        // True where move.use must be the old path. It is false for BothThere: both files stay,
        // but the new one is used.
        bool usesOld;
        // Checks what is there afterwards.
        std::function<void(const std::string& top, const SettingsMove& move)> after;
    } cases[] = {
        {"nothing there", [](const std::string&, const std::string&) {}, Outcome::NothingThere,
         false,
         [](const std::string&, const SettingsMove& move) {
             EXPECT_FALSE(fs::exists(fs::path(move.to).parent_path()));
         }},
        {"a file, moved with its bytes and mode",
         [](const std::string&, const std::string& config) {
             write(config + "/tacklet.ini", kSettings, 0640);
         },
         Outcome::Moved, false,
         [](const std::string&, const SettingsMove& move) {
             EXPECT_EQ(read(move.to), kSettings);
             EXPECT_EQ(modeOf(move.to) & 07777, 0640u);
             EXPECT_TRUE(S_ISREG(modeOf(move.to)));
             EXPECT_EQ(modeOf(fs::path(move.to).parent_path()) & 07777, 0700u);
         }},
        {"a file at the new place already: both stay",
         [](const std::string&, const std::string& config) {
             write(config + "/tacklet.ini", kSettings);
             fs::create_directory(config + "/tacklet");
             write(config + "/tacklet/tacklet.ini", "[Tacklet]\nAlignPos=1013\n");
         },
         Outcome::BothThere, false,
         [](const std::string&, const SettingsMove& move) {
             EXPECT_EQ(read(move.from), kSettings);
             EXPECT_EQ(read(move.to), "[Tacklet]\nAlignPos=1013\n");
         }},
        {"a relative link, made again to the same file",
         [](const std::string&, const std::string& config) {
             fs::create_directory(config + "/dotfiles");
             write(config + "/dotfiles/tacklet.ini", kSettings);
             // A relative target is read from the directory that holds the link. Carried unchanged
             // into config/tacklet, it would mean config/tacklet/dotfiles/tacklet.ini, which is
             // not there, so the new link needs another text.
             fs::create_symlink("dotfiles/tacklet.ini", config + "/tacklet.ini");
         },
         Outcome::Moved, false,
         [](const std::string& top, const SettingsMove& move) {
             EXPECT_TRUE(S_ISLNK(modeOf(move.to)));
             EXPECT_TRUE(fs::equivalent(move.to, top + "/config/dotfiles/tacklet.ini"));
             EXPECT_EQ(read(move.to), kSettings);
         }},
        {"an absolute link",
         [](const std::string& top, const std::string& config) {
             write(top + "/synced.ini", kSettings);
             fs::create_symlink(top + "/synced.ini", config + "/tacklet.ini");
         },
         Outcome::Moved, false,
         [](const std::string& top, const SettingsMove& move) {
             EXPECT_EQ(linkTarget(move.to), top + "/synced.ini");
             EXPECT_EQ(read(top + "/synced.ini"), kSettings);
         }},
        {"a link to a drive not mounted yet stays a link to it",
         [](const std::string& top, const std::string& config) {
             // The target does not exist, so read() gives its marker before and after the move.
             // The loop's comparison of contents holds all the same, and the link's text is the
             // real check.
             fs::create_symlink(top + "/unmounted/tacklet.ini", config + "/tacklet.ini");
         },
         Outcome::Moved, false,
         [](const std::string& top, const SettingsMove& move) {
             EXPECT_EQ(linkTarget(move.to), top + "/unmounted/tacklet.ini");
         }},
        {"a link from the old place to the new file is left alone",
         [](const std::string&, const std::string& config) {
             fs::create_directory(config + "/tacklet");
             write(config + "/tacklet/tacklet.ini", kSettings);
             // The old name already leads to the new file. Putting this link at the new place
             // would replace the settings themselves.
             fs::create_symlink("tacklet/tacklet.ini", config + "/tacklet.ini");
         },
         Outcome::NothingThere, false,
         [](const std::string&, const SettingsMove& move) {
             EXPECT_TRUE(S_ISLNK(modeOf(move.from)));
             EXPECT_EQ(read(move.to), kSettings);
         }},
        {"a FIFO is no file: left alone",
         [](const std::string&, const std::string& config) {
             // A failed ASSERT_EQ returns only from this lambda; the loop still goes on with the
             // case.
             ASSERT_EQ(::mkfifo((config + "/tacklet.ini").c_str(), 0600), 0);
         },
         Outcome::NotAFile, false,
         [](const std::string&, const SettingsMove& move) {
             EXPECT_TRUE(S_ISFIFO(modeOf(move.from)));
             EXPECT_FALSE(fs::exists(move.to));
         }},
        {"a file where the folder should be: not moved, used where it is",
         [](const std::string&, const std::string& config) {
             write(config + "/tacklet.ini", kSettings);
             // With a regular file named tacklet, config/tacklet/tacklet.ini cannot be reached,
             // and the system reports ENOTDIR.
             write(config + "/tacklet", "not a folder");
         },
         Outcome::NotMoved, true,
         [](const std::string& top, const SettingsMove& move) {
             EXPECT_EQ(move.error, ENOTDIR);
             EXPECT_EQ(read(top + "/config/tacklet"), "not a folder");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, so nothing one case leaves behind reaches the next.
        Top top;
        ASSERT_TRUE(top.made());
        const std::string config = top.path("config");
        fs::create_directory(config);
        c.before(top.path(), config);
        // Opened only when it is no FIFO: opening one waits for a writer.
        const std::string old =
            S_ISFIFO(modeOf(config + "/tacklet.ini")) ? "" : read(config + "/tacklet.ini");

        SettingsMove move = moveOldSettings(pathsIn(config));
        EXPECT_EQ(move.outcome, c.outcome);
        EXPECT_EQ(move.from, config + "/tacklet.ini");
        EXPECT_EQ(move.to, config + "/tacklet/tacklet.ini");
        EXPECT_EQ(move.to, settingsPathIn(config));
        EXPECT_EQ(move.use, c.usesOld ? move.from : move.to);
        if (c.outcome == Outcome::Moved) {
            // symlink_status does not follow links. fs::exists(move.from) alone would call a
            // dangling link absent, and one left at the old place in the unmounted case would go
            // unnoticed.
            EXPECT_FALSE(fs::exists(fs::symlink_status(move.from)));
            // Nothing lost: what the old place held, the new one holds.
            EXPECT_EQ(read(move.to), old);
        }
        if (c.usesOld) {
            EXPECT_EQ(read(move.use), kSettings);
        }
        c.after(top.path(), move);
        // The next start finds nothing more to do.
        if (c.outcome == Outcome::Moved) {
            EXPECT_EQ(moveOldSettings(pathsIn(config)).outcome, Outcome::NothingThere);
        }
    }
}

// A rename cannot cross file systems, it fails with EXDEV, so this test needs two directories
// whose st_dev differ.
TEST(SettingsMove, AcrossFileSystemsTheFileIsCopiedThenRemoved) {
    Top top;
    Top other("/dev/shm");
    ASSERT_TRUE(top.made());
    struct stat a {};
    struct stat b {};
    if (!other.made() || ::stat(top.path().c_str(), &a) != 0 ||
        ::stat(other.path().c_str(), &b) != 0 || a.st_dev == b.st_dev) {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    // The program's folder is a link into a synced folder on another file system.
    const std::string config = top.path("config");
    fs::create_directory(config);
    fs::create_symlink(other.path(), config + "/tacklet");
    write(config + "/tacklet.ini", kSettings, 0640);

    SettingsMove move = moveOldSettings(pathsIn(config));
    EXPECT_EQ(move.outcome, Outcome::Moved);
    EXPECT_EQ(move.use, move.to);
    // Read through other.path() and not through the link, which shows that the file landed on the
    // other file system.
    EXPECT_EQ(read(other.path() + "/tacklet.ini"), kSettings);
    EXPECT_EQ(modeOf(other.path() + "/tacklet.ini") & 07777, 0640u);
    EXPECT_FALSE(fs::exists(config + "/tacklet.ini"));
}

TEST(SettingsMove, AConfigurationDirectoryThatCannotBeWrittenKeepsTheFileWhereItIs) {
    Top top;
    ASSERT_TRUE(top.made());
    const std::string config = top.path("config");
    fs::create_directory(config);
    // Root writes anywhere: a read-only file system stops it.
    const bool mounted =
        ::geteuid() == 0 && ::mount("tmpfs", config.c_str(), "tmpfs", 0, "size=64k,mode=0700") == 0;
    if (::geteuid() == 0) {
        ASSERT_TRUE(mounted) << "root could not make a read-only directory";
    }
    // Written after the mount, which would hide anything put there before, and before the
    // directory becomes read-only.
    write(config + "/tacklet.ini", kSettings);
    if (mounted) {
        ASSERT_EQ(::mount(nullptr, config.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    } else {
        ::chmod(config.c_str(), 0500);
    }

    SettingsMove move = moveOldSettings(pathsIn(config));
    EXPECT_EQ(move.outcome, Outcome::NotMoved);
    // The two set-ups refuse with different codes: a read-only file system gives EROFS, a
    // directory of mode 0500 gives EACCES. Both still let the file be read.
    EXPECT_EQ(move.error, mounted ? EROFS : EACCES);
    EXPECT_EQ(move.use, move.from);
    EXPECT_EQ(read(move.from), kSettings);

    // Undone before top is destroyed: remove_all could not empty a read-only directory, nor remove
    // one that is a mount point. The checks above are EXPECT, so a failed one still gets here.
    if (mounted) {
        ::umount2(config.c_str(), MNT_DETACH);
    } else {
        ::chmod(config.c_str(), 0700);
    }
}

}  // namespace
}  // namespace tacklet
