// Where the single-instance lock goes, with the directories set up as another user on the same
// machine could set them up: nobody else may take the lock first.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/app/lock_directory.h"
#include "core/res/string_table.h"

namespace tacklet {
namespace {

constexpr uid_t kOtherUser = 65534;

class TempTree {
  public:
    TempTree() {
        char pattern[] = "/tmp/tacklet-lock-XXXXXX";
        top_ = ::mkdtemp(pattern);
    }
    ~TempTree() { std::filesystem::remove_all(top_); }
    std::string path(const std::string& name) const { return top_ + "/" + name; }
    std::string dir(const std::string& name, mode_t mode, uid_t owner = ::getuid()) const {
        std::string p = path(name);
        std::filesystem::create_directories(p);
        ::chmod(p.c_str(), mode);
        if (owner != ::getuid()) {
            EXPECT_EQ(::chown(p.c_str(), owner, owner), 0);
        }
        return p;
    }

  private:
    std::string top_;
};

mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(LockDirectory, OnlyADirectoryOfTheUsersOwnIsTaken) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "setting up another user's directories needs root";
    }
    enum Expect { Runtime, Cache, Data, None };
    struct Case {
        const char* name;
        std::function<void(const TempTree&)> setUp;
        bool runtimeSet;
        Expect expect;
    } cases[] = {
        {"the runtime directory", [](const TempTree& t) { t.dir("run", 0700); }, true, Runtime},
        {"no runtime directory", [](const TempTree&) {}, false, Cache},
        {"a runtime directory open to all", [](const TempTree& t) { t.dir("run", 01777); }, true,
         Cache},
        {"a runtime directory of another user",
         [](const TempTree& t) { t.dir("run", 0700, kOtherUser); }, true, Cache},
        {"a runtime directory that is missing", [](const TempTree&) {}, true, Cache},
        {"the cache place taken by another user",
         [](const TempTree& t) { t.dir("cache/tacklet", 0777, kOtherUser); }, false, Data},
        {"the cache place a link to another user's directory",
         [](const TempTree& t) {
             t.dir("cache", 0700);
             std::filesystem::create_directory_symlink(t.dir("theirs", 0700, kOtherUser),
                                                       t.path("cache/tacklet"));
         },
         false, Data},
        {"the cache place a file",
         [](const TempTree& t) {
             t.dir("cache", 0700);
             ::close(::creat(t.path("cache/tacklet").c_str(), 0600));
         },
         false, Data},
        {"both places taken by another user",
         [](const TempTree& t) {
             t.dir("cache/tacklet", 0777, kOtherUser);
             t.dir("data/tacklet", 0777, kOtherUser);
         },
         false, None},
    };
    for (const auto& c : cases) {
        TempTree t;
        c.setUp(t);
        LockDirectory chosen =
            chooseLockDirectory(c.runtimeSet ? t.path("run") : "", t.path("cache"), t.path("data"),
                                ::getuid(), StringTable());
        switch (c.expect) {
            case Runtime:
                EXPECT_EQ(chosen.path, t.path("run")) << c.name;
                break;
            case Cache:
                EXPECT_EQ(chosen.path, t.path("cache/tacklet")) << c.name;
                EXPECT_EQ(modeOf(chosen.path), 0700u) << c.name;
                break;
            case Data:
                EXPECT_EQ(chosen.path, t.path("data/tacklet")) << c.name;
                EXPECT_EQ(modeOf(chosen.path), 0700u) << c.name;
                break;
            case None:
                EXPECT_EQ(chosen.path, "") << c.name;
                EXPECT_NE(chosen.problem.find("ほかのユーザー"), std::string::npos)
                    << c.name << ": " << chosen.problem;
                break;
        }
    }
}

TEST(LockDirectory, AnOwnDirectoryOpenToOthersIsClosedFirst) {
    TempTree t;
    std::string dir = t.dir("cache/tacklet", 0755);
    LockDirectory chosen = chooseLockDirectory("", t.path("cache"), "", ::getuid(), StringTable());
    EXPECT_EQ(chosen.path, dir);
    EXPECT_EQ(modeOf(dir), 0700u);
}

TEST(LockDirectory, NothingSetIsSaid) {
    LockDirectory chosen = chooseLockDirectory("", "", "", ::getuid(), StringTable());
    EXPECT_EQ(chosen.path, "");
    EXPECT_FALSE(chosen.problem.empty());
}

}  // namespace
}  // namespace tacklet
