// Where the single-instance lock goes, and the lock itself: one place per set of memos whatever
// the environment, a place nobody else can write to and no sync tool shares, and a lock file
// for the user alone that a crash never leaves held.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/app/instance_lock.h"
#include "core/app/lock_directory.h"
#include "core/res/string_table.h"

namespace tacklet {
namespace {

// An owner other than whoever runs the tests. Giving a folder to it takes root, so each case that
// does so sets needsRoot.
constexpr uid_t kOtherUser = 65534;

// A directory tree of its own for each test or case, removed when it goes out of scope. Declare it
// before any lock whose file lies in it, so that the lock is destroyed while its folder still
// exists.
class TempTree {
  public:
    TempTree() {
        // mkdtemp writes the name it picked over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/tacklet-lock-XXXXXX";
        top_ = ::mkdtemp(pattern);
    }
    // remove_all deletes a symbolic link itself and not what it points to, so the links the cases
    // set up do no harm here.
    ~TempTree() { std::filesystem::remove_all(top_); }
    std::string path(const std::string& name) const { return top_ + "/" + name; }
    // Creates the parents too, but only the last folder gets the mode and the owner. The mode is
    // set by chmod after creation because the umask would otherwise take bits away from 0777 or
    // 01777.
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

// Looks at the path itself, not through a link. The mask drops the file type and keeps the
// permission, setuid, setgid and sticky bits: 0100600 for a plain file becomes 0600.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// The places are tried in order: the runtime directory, the temporary directory, the cache folder.
// Each case spoils some of them and names the one that should then win. It goes through choosing
// and making, and then looks at what is on the disk.
TEST(LockPlace, TheRuntimeDirectoryElseAFolderOfTheUsersOwnNeverTheMemoFolder) {
    const bool root = ::geteuid() == 0;
    const std::string uid = std::to_string(::getuid());
    enum Expect { Runtime, Temporary, Cache, None };
    struct Case {
        const char* name;
        // Runs when tmp and data exist but run and cache do not, so a case that leaves those two
        // alone tests them as missing.
        std::function<void(const TempTree&)> setUp;
        Expect expect;
        const char* why = "";  // None: the words of the reason for the cache folder's place
        bool needsRoot = false;
        bool made = false;  // the folder is there already, closed to others
    } cases[] = {
        {"the runtime directory", [&](const TempTree& t) { t.dir("run/" + uid, 0700); }, Runtime},
        {"no runtime directory", [](const TempTree&) {}, Temporary},
        {"a runtime directory open to others",
         [&](const TempTree& t) { t.dir("run/" + uid, 0755); }, Temporary},
        {"a runtime directory of another user",
         [&](const TempTree& t) { t.dir("run/" + uid, 0700, kOtherUser); }, Temporary, "", true},
        {"the user's folder made before",
         [&](const TempTree& t) { t.dir("tmp/tacklet-" + uid, 0700); }, Temporary, "", false, true},
        {"a folder of the user's left open to others is closed",
         [&](const TempTree& t) { t.dir("tmp/tacklet-" + uid, 0777); }, Temporary},
        {"a folder of another user's in the temporary directory",
         [&](const TempTree& t) { t.dir("tmp/tacklet-" + uid, 0700, kOtherUser); }, Cache, "",
         true},
        {"a link in the temporary directory, to a folder of the user's",
         [&](const TempTree& t) {
             // The folder behind the link has the right owner and mode, so the link alone is what
             // rules this place out.
             t.dir("mine", 0700);
             std::filesystem::create_directory_symlink(t.path("mine"),
                                                       t.path("tmp/tacklet-" + uid));
         },
         Cache},
        {"a file in the way in the temporary directory",
         [&](const TempTree& t) {
             ::close(::open(t.path("tmp/tacklet-" + uid).c_str(), O_CREAT | O_WRONLY, 0600));
         },
         Cache},
        {"neither, nor a cache folder",
         [&](const TempTree& t) {
             ::close(::open(t.path("tmp/tacklet-" + uid).c_str(), O_CREAT | O_WRONLY, 0600));
             // With a file already blocking the temporary place, a file where the cache folder
             // would go leaves no place at all, and the reason must say that it is not a folder.
             t.dir("cache", 0700);
             ::close(::open(t.path("cache/tacklet").c_str(), O_CREAT | O_WRONLY, 0600));
         },
         None, "フォルダーではありません"},
    };
    for (const auto& c : cases) {
        // Without root the chown in dir() would fail its own expectation, so these cases are
        // passed over.
        if (c.needsRoot && !root) {
            continue;
        }
        TempTree t;
        t.dir("tmp", 01777);
        t.dir("data", 0700);
        c.setUp(t);
        // All three roots lie inside the tree, so the machine's real directories have no part in
        // the result.
        const LockRoots roots{t.path("run"), t.path("tmp"), t.path("cache")};
        LockPlace place = chooseLockPlace(t.path("data"), ::getuid(), StringTable(), roots);
        std::string folder;
        // Sets the folder the lock should be in. None has no folder to check, so its branch goes
        // on to the next case, past makeLockFolder.
        switch (c.expect) {
            case Runtime:
                folder = t.path("run/" + uid);
                break;
            case Temporary:
                folder = t.path("tmp/tacklet-" + uid);
                break;
            case Cache:
                folder = t.path("cache/tacklet");
                break;
            case None:
                EXPECT_EQ(place.lockPath, "") << c.name;
                // In the table's words, for each place tried.
                EXPECT_NE(place.problem.find(t.path("run/" + uid) + ": "), std::string::npos)
                    << c.name << ": " << place.problem;
                EXPECT_NE(place.problem.find(t.path("cache/tacklet") + ": " + c.why),
                          std::string::npos)
                    << c.name << ": " << place.problem;
                continue;
        }
        // Choosing makes nothing; the folder comes with the lock.
        EXPECT_EQ(place.folderToMake.empty(), c.expect == Runtime || c.made) << c.name;
        // Called even where there is nothing to make, and must succeed then too. For the folder
        // left at 0777, folderToMake is set although the folder exists, and the mode check below
        // expects 0700 after this call.
        EXPECT_TRUE(makeLockFolder(place, ::getuid(), StringTable())) << c.name << place.problem;
        // rfind with position 0 matches only at the very start, so this is a test for a prefix.
        EXPECT_EQ(place.lockPath.rfind(folder + "/tacklet-", 0), 0u)
            << c.name << ": " << place.lockPath;
        EXPECT_EQ(place.lockPath.substr(place.lockPath.size() - 5), ".lock") << c.name;
        // Lock and socket share one stem: cutting the five characters of ".lock" and adding
        // ".socket" gives the other path.
        EXPECT_EQ(place.socketPath, place.lockPath.substr(0, place.lockPath.size() - 5) + ".socket")
            << c.name;
        // The folder is the user's alone, and the memo folder holds nothing of the lock's.
        struct stat st {};
        // lstat, so that a link to a folder would not pass as a folder.
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0) << c.name;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.name;
        if (c.expect != Runtime) {
            EXPECT_EQ(st.st_mode & 07777, 0700u) << c.name;
        }
        EXPECT_TRUE(std::filesystem::is_empty(t.path("data"))) << c.name;
    }
}

TEST(LockPlace, EachSetOfMemosHasItsOwnNameHoweverItIsReached) {
    TempTree t;
    t.dir("run/" + std::to_string(::getuid()), 0700);
    t.dir("a", 0700);
    t.dir("b", 0700);
    std::filesystem::create_directory_symlink(t.path("a"), t.path("link-to-a"));
    // Only names are compared. No folder or lock is made here, so the same data folder can be
    // asked about repeatedly.
    auto lock = [&](const std::string& data) {
        return chooseLockPlace(data, ::getuid(), StringTable(), {t.path("run"), t.path("tmp"), {}})
            .lockPath;
    };
    EXPECT_EQ(lock(t.path("a")), lock(t.path("a") + "/"));
    EXPECT_EQ(lock(t.path("a")), lock(t.path("link-to-a")));
    EXPECT_NE(lock(t.path("a")), lock(t.path("b")));
    // A folder not made yet has the name it will have.
    const std::string notYet = lock(t.path("link-to-a/new/"));
    EXPECT_EQ(notYet, lock(t.path("a/./new")));
    EXPECT_EQ(notYet, lock(t.path("b/../a/new")));
    // The name must not change once the folder exists; otherwise a copy started before and one
    // started after would hold different locks for the same memos.
    std::filesystem::create_directory(t.path("a/new"));
    EXPECT_EQ(lock(t.path("link-to-a/new/")), notYet);
    EXPECT_EQ(lock(t.path("a/new")), notYet);
}

TEST(LockPlace, AFolderSomeonePutThereMeanwhileIsCheckedAsOneThatWasThere) {
    TempTree t;
    t.dir("tmp", 01777);
    const std::string folder = t.path("tmp/tacklet-" + std::to_string(::getuid()));
    // There is no runtime directory in this tree, so the temporary place is chosen, and its folder
    // still has to be made. That leaves the gap between choosing and making that this test steps
    // into.
    LockPlace place = chooseLockPlace(t.path("data"), ::getuid(), StringTable(),
                                      {t.path("run"), t.path("tmp"), t.path("cache")});
    ASSERT_EQ(place.folderToMake, folder);
    // A link to a folder of the user's, put there before the lock's folder was made.
    t.dir("elsewhere", 0700);
    std::filesystem::create_directory_symlink(t.path("elsewhere"), folder);
    // The link's target is the user's own and closed, yet making must fail. It also empties
    // lockPath, so a caller is left with no path to lock.
    EXPECT_FALSE(makeLockFolder(place, ::getuid(), StringTable()));
    EXPECT_EQ(place.lockPath, "");
    EXPECT_NE(place.problem.find(folder + ": "), std::string::npos) << place.problem;
    EXPECT_TRUE(std::filesystem::is_empty(t.path("elsewhere")));
}

TEST(InstanceLock, OneHolderAtATimeAndTheFileIsTheUsersAlone) {
    // With a mask of 0 nothing is taken from the mode asked for, so 0600 has to come from the lock
    // itself and not from the user's umask.
    for (mode_t mask : {mode_t{0}, mode_t{022}}) {
        SCOPED_TRACE(mask);
        TempTree t;
        t.dir("d", 0700);
        const mode_t before = ::umask(mask);
        InstanceLock first(t.path("d/tacklet.lock"));
        EXPECT_EQ(first.acquire(StringTable()), InstanceLock::Outcome::Acquired);
        ::umask(before);
        EXPECT_EQ(modeOf(first.path()), 0600u);
        // A second object in the same process stands for a second copy. The lock must therefore
        // conflict within one process, which fcntl's process-owned record locks would not do.
        InstanceLock second(first.path());
        EXPECT_EQ(second.acquire(StringTable()), InstanceLock::Outcome::HeldElsewhere);
        first.release();
        EXPECT_FALSE(std::filesystem::exists(first.path()));
        // The object that was refused can try again, and makes the file anew after release()
        // removed it.
        EXPECT_EQ(second.acquire(StringTable()), InstanceLock::Outcome::Acquired);
    }
}

TEST(InstanceLock, ACopyThatCrashedLeavesTheLockFree) {
    TempTree t;
    t.dir("d", 0700);
    const std::string path = t.path("d/tacklet.lock");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // _exit runs no destructors, so this lock is never released by the program; the system
        // closes its descriptors when the child ends.
        InstanceLock held(path);
        // Ends without giving the lock up, as a crash does.
        ::_exit(held.acquire(StringTable()) == InstanceLock::Outcome::Acquired ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child exits with 0 only if it had the lock. Without that, the acquire below would prove
    // nothing.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(std::filesystem::exists(path)) << "the crashed copy left its file";
    InstanceLock next(path);
    EXPECT_EQ(next.acquire(StringTable()), InstanceLock::Outcome::Acquired);
}

TEST(InstanceLock, AFileLeftOpenToOthersIsClosedAndALinkIsRefused) {
    TempTree t;
    t.dir("d", 0700);
    const std::string path = t.path("d/tacklet.lock");
    ::close(::open(path.c_str(), O_CREAT | O_WRONLY, 0666));
    ::chmod(path.c_str(), 0666);
    {
        // The block ends the lock's life and with it the file, which frees the path for the link
        // made below; create_symlink throws if the name is taken.
        InstanceLock lock(path);
        EXPECT_EQ(lock.acquire(StringTable()), InstanceLock::Outcome::Acquired);
        EXPECT_EQ(modeOf(path), 0600u);
    }
    const std::string target = t.path("d/elsewhere");
    ::close(::open(target.c_str(), O_CREAT | O_WRONLY, 0644));
    std::filesystem::create_symlink(target, path);
    InstanceLock lock(path);
    EXPECT_EQ(lock.acquire(StringTable()), InstanceLock::Outcome::Failed);
    EXPECT_NE(lock.problem().find(path), std::string::npos) << lock.problem();
    // Had the link been followed, the target would have been closed to 0600 as the file above was.
    EXPECT_EQ(modeOf(target), 0644u);
}

}  // namespace
}  // namespace tacklet
