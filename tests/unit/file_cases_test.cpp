// What the program finds at the data and settings paths, and what it leaves there: the memos
// and settings are read through links and written through them, anything that is not a
// regular file is refused at once and never replaced, and every file written is no more
// readable than the one it replaces (0600 when new, whatever the umask).
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>

#include "core/res/error_text.h"
#include "core/res/string_table.h"
#include "core/store/data_store.h"
#include "core/store/safe_file.h"
#include "core/store/settings.h"

namespace tacklet {
namespace {

constexpr int kAbsent = -1;

class Scratch {
  public:
    explicit Scratch(const std::string& under) {
        std::string pattern = under + "/tacklet-cases-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern + "/";
        }
    }
    ~Scratch() {
        if (!path_.empty()) {
            std::filesystem::remove_all(path_);
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

class UmaskScope {
  public:
    explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskScope() { ::umask(old_); }

  private:
    mode_t old_;
};

void writeBytes(const std::string& path, const std::string& bytes, mode_t mode) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ASSERT_EQ(::fchmod(fd, mode), 0);
    ::close(fd);
}

std::string bytesOf(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(readWholeFile(path, bytes).ok) << path;
    return bytes;
}

// The mode of what the path leads to, with the set-id and sticky bits; kAbsent when nothing.
int modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : kAbsent;
}

// One name in a directory as the user left it.
struct Entry {
    char kind = '?';       // 'f' file, 'l' link, 'p' FIFO, 'd' directory
    std::string linkText;  // where a link points
    std::string bytes;     // what a file holds
    friend bool operator==(const Entry&, const Entry&) = default;
};

std::map<std::string, Entry> entriesIn(const std::vector<std::string>& directories) {
    std::map<std::string, Entry> out;
    for (const std::string& directory : directories) {
        DIR* dir = ::opendir(directory.c_str());
        if (dir == nullptr) {
            continue;
        }
        while (dirent* e = ::readdir(dir)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            std::string path = directory + name;
            struct stat st {};
            ::lstat(path.c_str(), &st);
            Entry entry;
            if (S_ISLNK(st.st_mode)) {
                entry.kind = 'l';
                entry.linkText = std::filesystem::read_symlink(path).string();
            } else if (S_ISFIFO(st.st_mode)) {
                entry.kind = 'p';
            } else if (S_ISDIR(st.st_mode)) {
                entry.kind = 'd';
            } else if (S_ISREG(st.st_mode)) {
                entry.kind = 'f';
                entry.bytes = bytesOf(path);
            }
            out[path] = entry;
        }
        ::closedir(dir);
    }
    return out;
}

enum class Which { Memos, Settings };

enum class Found {
    Nothing,
    File,             // a regular file at the path
    Link,             // a link to a file in another directory
    LinkChain,        // relative links, one to the next, ending at such a file
    LinkOtherDevice,  // a link to a file on another file system: no hard link reaches it
    DanglingLink,     // a link into a directory that is not there, as on a drive not mounted
    Fifo,
    LinkToFifo,
    Directory,
};

struct FileCase {
    const char* name;
    Which which;
    Found found;
    mode_t umask;
    int mode;         // of the file found
    bool damaged;     // the file found has lines that cannot be read
    int loadError;    // 0: it loads
    int savedMode;    // of the file the saves write; kAbsent: saving is refused
    int backupMode;   // of tacklet.dbk after the saves; kAbsent: there is none
    int damagedMode;  // of the copy kept of a damaged file; kAbsent: none is made
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<MemoRecord> kFirstSave{{10, 20, 120, 40, "1first save"}};
const std::vector<MemoRecord> kSecondSave{{30, 40, 120, 40, "2second save"}};
const std::string kUserSettings = "; mine\n[Other]\nkeep=1\n[Tacklet]\nAlignPos=1015\n";
constexpr std::time_t kStartTime = 1'800'000'000;

class FileCases : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileCases, StartAndSaveLeaveTheUsersFilesWithTheirModes) {
    const FileCase& c = GetParam();
    Scratch top("/tmp");
    ASSERT_TRUE(top.made());
    std::optional<Scratch> otherDevice;
    if (c.found == Found::LinkOtherDevice) {
        otherDevice.emplace("/dev/shm");
        struct stat a {
        }, b{};
        if (!otherDevice->made() || ::stat(top.path().c_str(), &a) != 0 ||
            ::stat(otherDevice->path().c_str(), &b) != 0 || a.st_dev == b.st_dev) {
            GTEST_SKIP() << "no second file system at /dev/shm";
        }
    }
    const std::string home = top.path() + "home/";
    const std::string elsewhere = top.path() + "elsewhere/";
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    const bool memos = c.which == Which::Memos;
    // The settings' directory is made by the first save, as on a first run.
    const std::string configDir = home + "config/";
    if (!memos && c.found != Found::Nothing) {
        ASSERT_EQ(::mkdir(configDir.c_str(), 0700), 0);
    }
    const std::string used = memos ? home + kDataFileName : configDir + kSettingsFileName;
    const std::string original =
        memos ? formatRecord({1, 2, 3, 4, "1as found"}) + (c.damaged ? "garbage\r\n" : "")
              : kUserSettings;

    UmaskScope umask(c.umask);
    // Where the bytes live: the path itself, or the end of its links.
    std::string target = used;
    switch (c.found) {
        case Found::Nothing:
            break;
        case Found::File:
            writeBytes(used, original, static_cast<mode_t>(c.mode));
            break;
        case Found::Link:
        case Found::LinkOtherDevice:
            target = (otherDevice ? otherDevice->path() : elsewhere) + "memos";
            writeBytes(target, original, static_cast<mode_t>(c.mode));
            ASSERT_EQ(::symlink(target.c_str(), used.c_str()), 0);
            break;
        case Found::LinkChain:
            target = elsewhere + "memos";
            writeBytes(target, original, static_cast<mode_t>(c.mode));
            ASSERT_EQ(::symlink("memos", (elsewhere + "hop").c_str()), 0);
            ASSERT_EQ(::symlink(memos ? "../elsewhere/hop" : "../../elsewhere/hop", used.c_str()),
                      0);
            break;
        case Found::DanglingLink:
            target = elsewhere + "unmounted/memos";
            ASSERT_EQ(::symlink(target.c_str(), used.c_str()), 0);
            break;
        case Found::Fifo:
            ASSERT_EQ(::mkfifo(used.c_str(), static_cast<mode_t>(c.mode)), 0);
            break;
        case Found::LinkToFifo:
            target = elsewhere + "pipe";
            ASSERT_EQ(::mkfifo(target.c_str(), static_cast<mode_t>(c.mode)), 0);
            ASSERT_EQ(::symlink(target.c_str(), used.c_str()), 0);
            break;
        case Found::Directory:
            ASSERT_EQ(::mkdir(used.c_str(), static_cast<mode_t>(c.mode)), 0);
            writeBytes(used + "/inside", "kept", 0600);
            break;
    }
    std::vector<std::string> directories{home, configDir, elsewhere};
    if (otherDevice) {
        directories.push_back(otherDevice->path());
    }
    if (c.found == Found::Directory) {
        directories.push_back(used + "/");
    }
    const auto before = entriesIn(directories);
    // What a save killed midway leaves, beside the path and beside where its links end.
    if (memos) {
        writeBytes(used + ".tmp-Killed", "torn", 0600);
        if (target != used && c.found != Found::DanglingLink) {
            writeBytes(target + ".tmp-Killed", "torn", 0600);
        }
    }
    // Whatever opened the FIFO to write to it would leave its bytes here.
    int fifoReader = -1;
    if (c.found == Found::Fifo || c.found == Found::LinkToFifo) {
        fifoReader = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fifoReader, 0);
    }

    // At start.
    const bool saves = c.savedMode != kAbsent;
    DataStore store(home);
    SettingsFile settingsFile(used);
    Settings settings;
    FileResult loaded;
    if (memos) {
        store.removeStaleTemporaries();
        DataStore::Loaded found = store.load(kStartTime);
        loaded = found.file;
        EXPECT_EQ(found.exists, c.found != Found::Nothing);
        EXPECT_EQ(store.writesRefused(), c.loadError != 0);
        if (c.loadError == 0 && c.found != Found::Nothing) {
            EXPECT_EQ(found.contents.records.size(), 1u);
        }
        EXPECT_EQ(found.keptAs.empty() ? kAbsent : modeOf(found.keptAs), c.damagedMode);
        if (!found.keptAs.empty()) {
            EXPECT_EQ(bytesOf(found.keptAs), original);
            EXPECT_EQ(found.keptAs.rfind(home, 0), 0u) << "kept beside the path the program uses";
        }
    } else {
        loaded = settingsFile.load([] { return LogFont(); }, settings);
        const bool read = c.loadError == 0 && c.found != Found::Nothing;
        EXPECT_EQ(settings.AlignPos.number(), read ? 1015 : AlignPosition().number());
    }
    EXPECT_EQ(loaded.ok, c.loadError == 0);
    EXPECT_EQ(loaded.error, c.loadError) << errorText(loaded.error, StringTable());
    if (!loaded.ok) {
        EXPECT_EQ(loaded.path, used);
        EXPECT_FALSE(errorText(loaded.error, StringTable()).empty());
    }

    // Two saves: the backup turns over at the first only.
    FileResult saved;
    if (memos) {
        saved = store.save(kFirstSave);
        if (saved.ok) {
            saved = store.save(kSecondSave);
        }
    } else {
        settings.AlignPos = AlignPosition::fromNumber(1014);
        saved = settingsFile.save(settings);
    }
    EXPECT_EQ(saved.ok, saves) << errorText(saved.error, StringTable());
    if (!saves) {
        EXPECT_EQ(saved.error, c.loadError);
        // The file layer itself refuses it too.
        FileResult direct = writeFileSafely(
            {memos ? home : configDir, memos ? kDataFileName : kSettingsFileName, "tacklet.dbk"},
            "replaced");
        EXPECT_FALSE(direct.ok);
        EXPECT_EQ(direct.error, c.loadError);
    }

    // What is left.
    const auto after = entriesIn(directories);
    for (const auto& [path, entry] : before) {
        auto now = after.find(path);
        ASSERT_NE(now, after.end()) << path << " is gone";
        EXPECT_EQ(now->second.kind, entry.kind) << path;
        EXPECT_EQ(now->second.linkText, entry.linkText) << path;
        if (path != target || !saves) {
            EXPECT_EQ(now->second.bytes, entry.bytes) << path;
        }
    }
    for (const auto& [path, entry] : after) {
        EXPECT_EQ(path.find(".tmp-"), std::string::npos) << path << " is left half written";
    }
    if (saves) {
        std::string written = bytesOf(target);
        if (memos) {
            // A file made anew is UTF-8; one that was there keeps its code page.
            EXPECT_EQ(written,
                      formatDataFile(kSecondSave, c.found == Found::Nothing ? TextEncoding::Utf8
                                                                            : TextEncoding::Cp932));
        } else {
            EXPECT_NE(written.find("AlignPos=1014"), std::string::npos) << written;
            if (c.found != Found::Nothing) {
                EXPECT_NE(written.find("; mine\n[Other]\nkeep=1\n"), std::string::npos) << written;
            }
        }
        EXPECT_EQ(modeOf(target), c.savedMode);
    } else if (c.found == Found::DanglingLink) {
        EXPECT_EQ(modeOf(elsewhere + "unmounted"), kAbsent) << "nothing is made where it points";
    }
    const std::string backup = home + kBackupFileName;
    EXPECT_EQ(modeOf(backup), c.backupMode);
    if (c.backupMode != kAbsent) {
        EXPECT_EQ(bytesOf(backup), original);
    }
    if (!memos) {
        EXPECT_EQ(modeOf(configDir), 0700);
    }
    if (fifoReader >= 0) {
        char byte = 0;
        EXPECT_EQ(::read(fifoReader, &byte, 1), 0) << "something wrote to the FIFO";
        ::close(fifoReader);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FileSystem, FileCases,
    ::testing::Values(
        // name, which, found, umask, mode, damaged, loadError, saved, backup, damaged copy
        FileCase{"NewFileUnderUmask022", Which::Memos, Found::Nothing, 022, kAbsent, false, 0, 0600,
                 kAbsent, kAbsent},
        FileCase{"NewFileUnderUmask077", Which::Memos, Found::Nothing, 077, kAbsent, false, 0, 0600,
                 kAbsent, kAbsent},
        FileCase{"NewFileUnderUmask000", Which::Memos, Found::Nothing, 0, kAbsent, false, 0, 0600,
                 kAbsent, kAbsent},
        FileCase{"FileOf0600UnderUmask022", Which::Memos, Found::File, 022, 0600, false, 0, 0600,
                 0600, kAbsent},
        FileCase{"FileOf0600UnderUmask077", Which::Memos, Found::File, 077, 0600, false, 0, 0600,
                 0600, kAbsent},
        FileCase{"FileOf0644UnderUmask077KeepsItsMode", Which::Memos, Found::File, 077, 0644, false,
                 0, 0644, 0644, kAbsent},
        FileCase{"FileOf0640", Which::Memos, Found::File, 022, 0640, false, 0, 0640, 0640, kAbsent},
        // The backup is the old file itself; the new one gets no set-id bits.
        FileCase{"FileWithSetIdBits", Which::Memos, Found::File, 0, 06750, false, 0, 0750, 06750,
                 kAbsent},
        FileCase{"DamagedFileOf0600UnderUmask022", Which::Memos, Found::File, 022, 0600, true, 0,
                 0600, 0600, 0600},
        FileCase{"DamagedFileOf0640", Which::Memos, Found::File, 077, 0640, true, 0, 0640, 0640,
                 0640},
        FileCase{"LinkToAFileElsewhere", Which::Memos, Found::Link, 022, 0600, false, 0, 0600, 0600,
                 kAbsent},
        FileCase{"ChainOfRelativeLinks", Which::Memos, Found::LinkChain, 022, 0640, false, 0, 0640,
                 0640, kAbsent},
        FileCase{"LinkToAnotherFileSystem", Which::Memos, Found::LinkOtherDevice, 022, 0640, false,
                 0, 0640, 0640, kAbsent},
        FileCase{"DamagedFileBehindALink", Which::Memos, Found::Link, 022, 0640, true, 0, 0640,
                 0640, 0640},
        FileCase{"DanglingLink", Which::Memos, Found::DanglingLink, 022, kAbsent, false,
                 kLinkTargetMissing, kAbsent, kAbsent, kAbsent},
        FileCase{"Fifo", Which::Memos, Found::Fifo, 022, 0600, false, kNotARegularFile, kAbsent,
                 kAbsent, kAbsent},
        FileCase{"LinkToAFifo", Which::Memos, Found::LinkToFifo, 022, 0600, false, kNotARegularFile,
                 kAbsent, kAbsent, kAbsent},
        FileCase{"Directory", Which::Memos, Found::Directory, 022, 0700, false, EISDIR, kAbsent,
                 kAbsent, kAbsent},
        FileCase{"SettingsNewFileUnderUmask022", Which::Settings, Found::Nothing, 022, kAbsent,
                 false, 0, 0600, kAbsent, kAbsent},
        FileCase{"SettingsFileOf0640UnderUmask077", Which::Settings, Found::File, 077, 0640, false,
                 0, 0640, kAbsent, kAbsent},
        FileCase{"SettingsLinkToAFileElsewhere", Which::Settings, Found::Link, 022, 0600, false, 0,
                 0600, kAbsent, kAbsent},
        FileCase{"SettingsChainOfRelativeLinks", Which::Settings, Found::LinkChain, 022, 0640,
                 false, 0, 0640, kAbsent, kAbsent},
        FileCase{"SettingsDanglingLink", Which::Settings, Found::DanglingLink, 022, kAbsent, false,
                 kLinkTargetMissing, kAbsent, kAbsent, kAbsent},
        FileCase{"SettingsFifo", Which::Settings, Found::Fifo, 022, 0600, false, kNotARegularFile,
                 kAbsent, kAbsent, kAbsent}),
    [](const auto& info) { return std::string(info.param.name); });

// tacklet.dbk may be a link too: it is written through, and what is not a file is left alone.
TEST(FileCases, TheBackupIsWrittenThroughALinkAndNeverReplacesWhatIsNoFile) {
    enum class Backup { LinkToAFile, DanglingLink, Fifo };
    for (Backup kind : {Backup::LinkToAFile, Backup::DanglingLink, Backup::Fifo}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Scratch top("/tmp");
        ASSERT_TRUE(top.made());
        const std::string backup = top.path() + kBackupFileName;
        const std::string target = top.path() + "elsewhere.dbk";
        writeBytes(top.path() + kDataFileName, "as found", 0640);
        switch (kind) {
            case Backup::LinkToAFile:
                writeBytes(target, "older", 0600);
                ASSERT_EQ(::symlink("elsewhere.dbk", backup.c_str()), 0);
                break;
            case Backup::DanglingLink:
                ASSERT_EQ(::symlink("elsewhere.dbk", backup.c_str()), 0);
                break;
            case Backup::Fifo:
                ASSERT_EQ(::mkfifo(backup.c_str(), 0600), 0);
                break;
        }
        ASSERT_TRUE(writeFileSafely({top.path(), kDataFileName, kBackupFileName}, "new").ok);
        EXPECT_EQ(bytesOf(top.path() + kDataFileName), "new");
        struct stat st {};
        ASSERT_EQ(::lstat(backup.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), kind != Backup::Fifo);
        EXPECT_EQ(S_ISFIFO(st.st_mode), kind == Backup::Fifo);
        if (kind == Backup::LinkToAFile) {
            EXPECT_EQ(bytesOf(target), "as found");
            EXPECT_EQ(modeOf(target), 0640);
        } else {
            EXPECT_EQ(modeOf(target), kAbsent);
        }
        for (const auto& [path, entry] : entriesIn({top.path()})) {
            EXPECT_EQ(path.find(".tmp-"), std::string::npos) << path;
        }
    }
}

TEST(FileModes, DirectoriesTheProgramMakesAreTheUsersAlone) {
    for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        Scratch top("/tmp");
        ASSERT_TRUE(top.made());
        UmaskScope umask(mask);
        // Made by the first save, with the file.
        std::string data =
            chooseDataDirectory("/nonexistent-tacklet-dir/", top.path() + "share", ::getuid());
        ASSERT_TRUE(DataStore(data).save({}).ok);
        EXPECT_EQ(modeOf(top.path() + "share"), 0700);
        EXPECT_EQ(modeOf(data), 0700);
        Profile profile;
        ASSERT_TRUE(profile.save(top.path() + "config/tacklet/tacklet.ini").ok);
        EXPECT_EQ(modeOf(top.path() + "config"), 0700);
        EXPECT_EQ(modeOf(top.path() + "config/tacklet"), 0700);
    }
}

// A replaced file keeps its group where the writer can give the file to it; where it cannot,
// the new file's group (the writer's own) gets nothing.
TEST(FileModes, AFilesGroupIsKeptOrGetsNothing) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving files to other users and groups takes root";
    }
    constexpr gid_t kTheirGroup = 4242;
    constexpr uid_t kOtherUser = 65534;
    struct Case {
        const char* name;
        bool asOtherUser;
        int mode;
        gid_t group;
    };
    for (const Case& c : {Case{"root gives it to the group", false, 0640, kTheirGroup},
                          Case{"another user cannot", true, 0600, 0}}) {
        SCOPED_TRACE(c.name);
        Scratch top("/tmp");
        ASSERT_TRUE(top.made());
        ASSERT_EQ(::chmod(top.path().c_str(), 0777), 0);
        const std::string path = top.path() + kDataFileName;
        writeBytes(path, "old", 0640);
        ASSERT_EQ(::chown(path.c_str(), c.asOtherUser ? kOtherUser : 0, kTheirGroup), 0);
        // A changed file system user id takes root's powers over files with it.
        int formerFsuid = c.asOtherUser ? ::setfsuid(kOtherUser) : -1;
        FileResult saved = writeFileSafely({top.path(), kDataFileName, ""}, "new");
        if (formerFsuid >= 0) {
            ::setfsuid(static_cast<uid_t>(formerFsuid));
        }
        ASSERT_TRUE(saved.ok) << errorText(saved.error, StringTable());
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(bytesOf(path), "new");
        EXPECT_EQ(static_cast<int>(st.st_mode & 07777), c.mode);
        EXPECT_EQ(st.st_gid, c.group);
    }
}

}  // namespace
}  // namespace tacklet
