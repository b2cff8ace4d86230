// When another program changes the data file: how the memos shown give way to its version,
// and what the store keeps when it saves over a version it did not write.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/memo/reload_plan.h"
#include "core/store/data_file.h"
#include "core/store/data_store.h"
#include "core/store/memo_merge.h"
#include "core/store/safe_file.h"

namespace tacklet {
namespace {

// The records differ in both place and text, so no two of them can be paired by accident. Tests
// make a moved or edited variant by changing only one side of that, which leaves the other side to
// recognise the memo by.
const MemoRecord kA{10, 10, 100, 40, "1a"};
const MemoRecord kB{200, 10, 100, 40, "2b"};
const MemoRecord kC{400, 10, 100, 40, "3c"};
const MemoRecord kD{600, 10, 100, 40, "4d"};

TEST(ReloadPlan, UnchangedMemosKeepTheirWindowsAndTheRestChangeAsLittleAsTheyCan) {
    const MemoRecord movedB{250, 60, 100, 40, "2b"};
    const MemoRecord editedC{400, 10, 100, 40, "3c edited"};
    struct Case {
        const char* name;
        std::vector<MemoRecord> shown;
        std::vector<MemoRecord> incoming;
        // The four lists are, in order: indices into shown that stay as they are, indices into
        // shown that go, pairs of a shown and an incoming index for a memo that moved or was
        // edited, and indices into incoming that are new. In "edited in place" kC is shown 0 and
        // its edited form is incoming 1, which gives the pair {0, 1}.
        ReloadPlan plan;
    } cases[] = {
        {"the same memos", {kA, kB}, {kA, kB}, {{0, 1}, {}, {}, {}}},
        {"the same memos stacked otherwise", {kA, kB}, {kB, kA}, {{0, 1}, {}, {}, {}}},
        {"one gone", {kA, kB, kC}, {kA, kC}, {{0, 2}, {1}, {}, {}}},
        {"one new", {kA}, {kC, kA}, {{0}, {}, {}, {0}}},
        {"moved", {kA, kB}, {kA, movedB}, {{0}, {}, {{1, 1}}, {}}},
        {"edited in place", {kC, kA}, {kA, editedC}, {{1}, {}, {{0, 1}}, {}}},
        {"everything new", {kA}, {kB, kC}, {{}, {0}, {}, {0, 1}}},
        {"nothing shown", {}, {kA, kB}, {{}, {}, {}, {0, 1}}},
        {"nothing incoming", {kA, kB}, {}, {{}, {0, 1}, {}, {}}},
        {"twins pair one for one", {kA, kA, kB}, {kA, kB}, {{0, 2}, {1}, {}, {}}},
        {"an exact match before a moved one",
         {{10, 10, 100, 40, "2b"}, kB},
         {kB},
         {{1}, {0}, {}, {}}},
    };
    // The last case fixes the order of matching. Shown 0 has kB's text at another place and shown
    // 1 is kB itself; pairing by text first would move window 0 and close window 1, although
    // window 1 needed no change. Exact matches therefore have to be claimed before looser ones.
    for (const Case& c : cases) {
        EXPECT_EQ(planReload(c.shown, c.incoming), c.plan) << c.name;
    }
}

TEST(ReloadPlan, TheSameMemosWhateverTheirOrder) {
    EXPECT_TRUE(sameMemos({kA, kB, kC}, {kC, kA, kB}));
    EXPECT_TRUE(sameMemos({}, {}));
    // Duplicates count: two kB against one is a difference, so a comparison of plain sets would
    // not do.
    EXPECT_FALSE(sameMemos({kA, kB}, {kA, kB, kB}));
    EXPECT_FALSE(sameMemos({kA}, {{10, 10, 100, 41, "1a"}}));
}

// A temporary directory that is removed with everything in it when the object goes out of scope.
// The path ends in a slash, so a file name can be appended to it directly. Tests declare it before
// the store, so that the store is destroyed first.
class Folder {
  public:
    Folder() {
        // mkdtemp writes the chosen name into its argument, so this must be a modifiable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/tacklet-outside-XXXXXX";
        path_ = std::string(::mkdtemp(pattern)) + "/";
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }
    // Truncates and rewrites the file in place, keeping its inode and permissions. The temporary
    // stream is closed at the end of the statement, so the bytes are in the file when this
    // returns.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ + name, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string read(const std::string& name) const {
        std::string bytes;
        // ASSERT cannot be used in a function that returns a value, so a failed read is recorded
        // here and the test goes on.
        EXPECT_TRUE(readWholeFile(path_ + name, bytes).ok) << name;
        return bytes;
    }
    // A sorted set, because directory order is unspecified. Comparing it with the expected names
    // also shows that no temporary file, backup or copy was left behind.
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            out.insert(e.path().filename().string());
        }
        return out;
    }

  private:
    std::string path_;
};

// One fixed time for the loads and saves. Copies kept within a test therefore fall in the same
// second, and the time in their names cannot be what tells them apart.
constexpr std::time_t kWhen = 1'800'000'000;

TEST(OutsideVersion, ASaveOverAVersionThisRunDidNotWriteMergesItOrKeepsItWhenDamaged) {
    const std::string ours = formatDataFile(std::vector<MemoRecord>{kA});
    const std::string theirs = formatDataFile(std::vector<MemoRecord>{kA, kB});
    // The literal is split after \x01 because a hex escape takes in all the hex digits that follow
    // it, so the 2 and the 0 would become part of the character. The second record has no line
    // end, which is what makes the file count as damaged.
    const std::string damaged = formatRecord(kA) +
                                "100\x01"
                                "20";  // cut in its second line
    // Ours: kA removed, kC made.
    const std::vector<MemoRecord> next{kC};
    struct Case {
        const char* name;
        bool loaded;            // the run read the file first
        // Only null or not null matters here: whenever there is a file at the start, it holds
        // ours.
        const char* atStart;    // the file as the run found it, or nullptr for none
        // nullptr leaves the file alone, a string of no length has the test remove it, and other
        // values are names that bytesOf turns into contents.
        const char* meanwhile;  // what another program left there, or nullptr for nothing
        // What the file must hold after the save. In the merge case both sides started from {kA}:
        // ours dropped kA and made kC, theirs added kB, so {kB, kC} is left. Where the run found
        // no file there is no common start, so nothing counts as removed and the result is all
        // three.
        std::vector<MemoRecord> written;
        bool merged = false;
        bool keptDamaged = false;
    } cases[] = {
        {"nobody else wrote", true, "", nullptr, next},
        {"another version: their new memo beside ours", true, "", "theirs", {kB, kC}, true},
        {"a damaged version", true, "", "damaged", next, false, true},
        {"a file where there was none", true, nullptr, "theirs", {kA, kB, kC}, true},
        {"the file removed", true, "", "", next},
        {"a run that never read the file knows no version", false, "", "theirs", next},
    };
    auto bytesOf = [&](const char* which) -> std::string {
        std::string_view w = which;
        return w == "theirs" ? theirs : w == "damaged" ? damaged : ours;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder dir;
        if (c.atStart != nullptr) {
            dir.write(kDataFileName, ours);
        }
        DataStore store(dir.path());
        // Without a load the store has no version to compare the file with. Its save then writes
        // next over theirs, and neither merges nor keeps a copy.
        if (c.loaded) {
            store.load(kWhen);
        }
        std::string found;
        if (c.meanwhile != nullptr) {
            if (std::string_view(c.meanwhile).empty()) {
                std::filesystem::remove(dir.path() + kDataFileName);
            } else {
                found = bytesOf(c.meanwhile);
                dir.write(kDataFileName, found);
            }
        }
        // The save itself has to notice the change: nothing tells the store that the file was
        // touched since the load.
        ASSERT_TRUE(store.save(next, kWhen).ok);
        // A run that found no file makes its file anew, in UTF-8, and a merge keeps to UTF-8
        // where either side did.
        EXPECT_EQ(dir.read(kDataFileName),
                  formatDataFile(c.written,
                                 c.atStart == nullptr ? TextEncoding::Utf8 : TextEncoding::Cp932));
        std::optional<MergedOnSave> merged = store.takeMergedOnSave();
        ASSERT_EQ(merged.has_value(), c.merged);
        if (merged) {
            // The report holds both what the caller asked to save and what went into the file. The
            // difference between the two is what the caller does not show yet.
            EXPECT_EQ(merged->given, next);
            EXPECT_EQ(merged->written, c.written);
        }
        std::vector<KeptVersion> kept = store.takeKeptVersions();
        if (!c.keptDamaged) {
            EXPECT_TRUE(kept.empty());
            for (const std::string& name : dir.names()) {
                // rfind with position 0 can match only at the start of the name, so this is a test
                // for a prefix, and npos means that the name does not have it.
                EXPECT_EQ(name.rfind("tacklet.dat.", 0), std::string::npos) << name;
            }
            continue;
        }
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].kind, KeptVersion::Kind::Damaged);
        // The folder's path ends in a slash, so cutting off its length leaves the bare file name.
        const std::string name = kept[0].path.substr(dir.path().size());
        EXPECT_EQ(name.rfind("tacklet.dat.damaged-", 0), 0u) << name;
        // The copy has to be the damaged file byte for byte, not a rewrite of the records that
        // could be parsed from it.
        EXPECT_EQ(dir.read(name), found);
        // Told once; the next save finds its own version and keeps nothing more.
        EXPECT_TRUE(store.takeKeptVersions().empty());
        ASSERT_TRUE(store.save(next, kWhen).ok);
        EXPECT_TRUE(store.takeKeptVersions().empty());
    }
}

// Two runs share a state folder. The second run must still know which version both sides last had
// in common, or it could not tell a memo the other side removed from one it has not seen yet.
TEST(OutsideVersion, TheVersionBothLastSharedOutlivesARun) {
    Folder dir;
    // Neither of the two levels exists yet, so the first save has to create both.
    const std::string state = dir.path() + "state/tacklet/";
    dir.write(kDataFileName, formatDataFile(std::vector<MemoRecord>{kA, kB}));
    {
        DataStore store(dir.path(), state);
        store.load(kWhen);
        // Nothing is kept in the state folder before there is something to keep.
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "state"));
        ASSERT_TRUE(store.save(std::vector<MemoRecord>{kA, kB, kC}, kWhen).ok);
        struct stat st {};
        ASSERT_EQ(::stat(state.c_str(), &st), 0);
        // The mask drops the file type bits. The folder and the file in it hold memo text, so only
        // their owner may get at them.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        ASSERT_EQ(::stat(store.sharedVersionPath().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(store.sharedVersionPath().rfind(state, 0), 0u);
    }
    // Offline, the other machine removed kB; this one, in another run, made kD.
    DataStore store(dir.path(), state);
    store.load(kWhen);
    // The oldest comes first: the version read at the first run's start, then the one that run
    // saved.
    EXPECT_EQ(store.sharedVersions(),
              (std::vector<std::vector<MemoRecord>>{{kA, kB}, {kA, kB, kC}}));
    ASSERT_TRUE(store.save(std::vector<MemoRecord>{kA, kB, kC, kD}, kWhen).ok);
    dir.write(kDataFileName, formatDataFile(std::vector<MemoRecord>{kA}));
    // The other side's {kA} is compared with the shared {kA, kB}: kB was removed there, while kC
    // and kD were made here and stay. Compared with the latest save instead, kC and kD would look
    // removed too and would be lost.
    ASSERT_TRUE(store.save(std::vector<MemoRecord>{kA, kB, kC, kD}, kWhen).ok);
    EXPECT_TRUE(sameMemos(parseDataFile(dir.read(kDataFileName)).records, {kA, kC, kD}));
    // Their version is the one shared now.
    EXPECT_EQ(store.sharedVersions().front(), std::vector<MemoRecord>{kA});
    // A third run reads the merged file from disk, which shows that the three memos do not live
    // only in the store's memory.
    EXPECT_EQ(DataStore(dir.path(), state).load(kWhen).contents.memoRecords().size(), 3u);
}

TEST(OutsideVersion, AVersionBuiltOnASaveOfLongAgoIsMergedAgainstThatSave) {
    // A burst of saves here while the other side's version, built on one of them, long ago,
    // is on its way: the memos made since that save are this side's, not ones it removed.
    struct Case {
        const char* name;
        // kA and kB are included in this number, which is why the filling loop below starts at 2.
        int memos;  // at the start
        int saves;
        int takenAt;  // the save the other side built on
    } cases[] = {
        {"one of the latest saves", 2, 40, 35},
        {"the twentieth of forty", 2, 40, 20},
        // More records than the versions remembered may hold.
        {"the sixtieth of a hundred saves of many memos", 1500, 100, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder dir;
        std::vector<MemoRecord> ours{kA, kB};
        for (int i = 2; i < c.memos; ++i) {
            // The remainder and the quotient by 50 spread the memos over a grid and keep the
            // coordinates small: for 1500 memos left stays at 490 or less and top at 129 or less,
            // well within 16 bits. The number in the text makes each memo unique.
            ours.push_back({static_cast<std::int16_t>(i % 50 * 10),
                            static_cast<std::int16_t>(100 + i / 50), 100, 40,
                            "2there " + std::to_string(i)});
        }
        dir.write(kDataFileName, formatDataFile(ours));
        DataStore store(dir.path());
        store.load(kWhen);
        std::vector<MemoRecord> theirs;
        for (int i = 1; i <= c.saves; ++i) {
            ours.push_back({static_cast<std::int16_t>(i % 50 * 10), static_cast<std::int16_t>(i),
                            100, 40, "1made " + std::to_string(i)});
            ASSERT_TRUE(store.save(ours, kWhen).ok);
            if (i == c.takenAt) {
                // A snapshot of the version the other side builds on. With 2 memos at the start
                // and takenAt 35 it holds 37, and the 5 made by saves 36 to 40 are missing from
                // it.
                theirs = ours;
            }
        }
        // They moved kA.
        theirs[0].left = 30;
        dir.write(kDataFileName, formatDataFile(theirs));
        // Saves the same list as the last pass of the loop did. The memos missing from theirs must
        // not be taken as removed there, and kA's move, made only there, must come through.
        ASSERT_TRUE(store.save(ours, kWhen).ok);
        std::vector<MemoRecord> expected = ours;
        expected[0].left = 30;
        // Compared without regard to order, since a merge may stack the memos differently. On
        // failure only the two counts are printed, as the lists can have 1600 records.
        EXPECT_TRUE(sameMemos(parseDataFile(dir.read(kDataFileName)).records, expected))
            << "written: " << parseDataFile(dir.read(kDataFileName)).records.size() << " of "
            << expected.size();
    }
}

TEST(OutsideVersion, AVersionThatRemovesEveryMemoLeavesACopyAndTheBackupKeepsThem) {
    Folder dir;
    const std::vector<MemoRecord> shown{kA, kB};
    dir.write(kDataFileName, formatDataFile(shown));
    {
        DataStore store(dir.path());
        store.load(kWhen);
        dir.write(kDataFileName, "");  // `: > tacklet.dat`, or a sync tool that died
        // This side changed nothing since the load and the other side removed everything, so the
        // merge comes out empty and the file stays without memos. The copy and the backup are then
        // what still holds them.
        ASSERT_TRUE(store.save(shown, kWhen).ok);
        EXPECT_EQ(dir.read(kDataFileName), "");
        std::vector<KeptVersion> kept = store.takeKeptVersions();
        ASSERT_EQ(kept.size(), 1u);
        // Unlike a damaged version, where the copy is the file that was found, here the copy holds
        // the memos that were lost from it.
        EXPECT_EQ(kept[0].kind, KeptVersion::Kind::Emptied);
        EXPECT_EQ(parseDataFile(dir.read(kept[0].path.substr(dir.path().size()))).records, shown);
    }
    EXPECT_EQ(parseDataFile(dir.read(kBackupFileName)).records, shown);
    // The next run's first save would turn the backup over onto the file without memos: it
    // does not.
    DataStore next(dir.path());
    next.load(kWhen);
    ASSERT_TRUE(next.save(std::vector<MemoRecord>{kC}, kWhen).ok);
    EXPECT_EQ(parseDataFile(dir.read(kBackupFileName)).records, shown);
}

TEST(OutsideVersion, ALinkOrAnotherUsersFileThatTakesTheFilesPlaceIsNeitherReadNorWritten) {
    Folder dir;
    dir.write(kDataFileName, formatDataFile(std::vector<MemoRecord>{kA}));
    dir.write("secret", "a key");
    DataStore store(dir.path());
    store.load(kWhen);
    EXPECT_TRUE(store.outsideFileProblem().ok);
    std::filesystem::remove(dir.path() + kDataFileName);
    std::filesystem::create_symlink(dir.path() + "secret", dir.path() + kDataFileName);
    // The same check is available without saving, so a caller can learn of the problem before it
    // has anything to write.
    EXPECT_EQ(store.outsideFileProblem().error, kLinkAppeared);
    FileResult saved = store.save(std::vector<MemoRecord>{kB}, kWhen);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.error, kLinkAppeared);
    // The path reported is the data file's own, not that of the file the link leads to.
    EXPECT_EQ(saved.path, dir.path() + kDataFileName);
    EXPECT_EQ(dir.read("secret"), "a key");
    // The refusal comes before anything is created: there is no backup, kept copy or temporary
    // file beside the two names.
    EXPECT_EQ(dir.names(), (std::set<std::string>{kDataFileName, "secret"}));
    // A file of the user's in its place again is followed and written.
    std::filesystem::remove(dir.path() + kDataFileName);
    dir.write(kDataFileName, formatDataFile(std::vector<MemoRecord>{kA}));
    EXPECT_TRUE(store.save(std::vector<MemoRecord>{kB}, kWhen).ok);
    // Only root can give a file away, so this part is skipped for other users. The file has the
    // right name and is no link, and its owner alone makes the save refuse it.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown((dir.path() + kDataFileName).c_str(), 65534, 65534), 0);
        EXPECT_EQ(store.save(std::vector<MemoRecord>{kC}, kWhen).error, kAnotherUsersFile);
    }
}

TEST(OutsideVersion, ALinkThereFromTheStartStaysFollowed) {
    Folder dir;
    std::filesystem::create_directories(dir.path() + "synced");
    dir.write("synced/memos", formatDataFile(std::vector<MemoRecord>{kA}));
    std::filesystem::create_symlink(dir.path() + "synced/memos", dir.path() + kDataFileName);
    DataStore store(dir.path());
    store.load(kWhen);
    EXPECT_TRUE(store.outsideFileProblem().ok);
    ASSERT_TRUE(store.save(std::vector<MemoRecord>{kB}, kWhen).ok);
    // The save goes through the link: the target has the new bytes.
    EXPECT_EQ(dir.read("synced/memos"), formatDataFile(std::vector<MemoRecord>{kB}));
    // Pointed elsewhere meanwhile, it is someone else's.
    dir.write("elsewhere", "");
    std::filesystem::remove(dir.path() + kDataFileName);
    std::filesystem::create_symlink(dir.path() + "elsewhere", dir.path() + kDataFileName);
    // The error is the same as for a link that was not there before. It is not enough that the
    // path was a link at the load; it has to lead to the same place.
    EXPECT_EQ(store.save(std::vector<MemoRecord>{kC}, kWhen).error, kLinkAppeared);
    EXPECT_EQ(dir.read("elsewhere"), "");
}

TEST(OutsideVersion, AVersionThatCannotBeReadIsNotWrittenOver) {
    Folder dir;
    dir.write(kDataFileName, formatDataFile(std::vector<MemoRecord>{kA}));
    DataStore store(dir.path());
    store.load(kWhen);
    // Written before the permissions are taken away, since an ordinary user could not open the
    // file afterwards.
    dir.write(kDataFileName, "theirs, unreadable");
    ::chmod((dir.path() + kDataFileName).c_str(), 0);
    // File permissions do not stop root: the save runs as an unprivileged user instead.
    int rootFsuid = -1;
    if (::geteuid() == 0) {
        ::chmod(dir.path().c_str(), 0777);
        // setfsuid changes only the identity used for file access and returns the former one, 0
        // for root. So a value of 0 or more means there is something to restore, and -1 means that
        // nothing was switched. The folder was opened to everyone first, so that only the file's
        // own permissions are in the way.
        rootFsuid = ::setfsuid(65534);
    }
    FileResult saved = store.save(std::vector<MemoRecord>{kB}, kWhen);
    if (rootFsuid >= 0) {
        ::setfsuid(static_cast<uid_t>(rootFsuid));
    }
    EXPECT_FALSE(saved.ok);
    // EACCES comes from reading the file. Replacing it in a writable folder would have been
    // allowed, so the save must stop on the failed read or their version would be lost.
    EXPECT_EQ(saved.error, EACCES);
    ::chmod((dir.path() + kDataFileName).c_str(), 0600);
    EXPECT_EQ(dir.read(kDataFileName), "theirs, unreadable");
    EXPECT_EQ(dir.names(), (std::set<std::string>{kDataFileName}));
}

TEST(OutsideVersion, TakingAVersionOnKeepsTheOneItReplacedAsTheBackup) {
    Folder dir;
    const std::string ours = formatDataFile(std::vector<MemoRecord>{kA});
    const std::string theirs = formatDataFile(std::vector<MemoRecord>{kB});
    dir.write(kDataFileName, ours);
    dir.write(kBackupFileName, "an older run");
    DataStore store(dir.path());
    store.load(kWhen);
    dir.write(kDataFileName, theirs);
    // adopt is given the bytes the caller has read. It makes them the store's known version and
    // turns the version known until then into the backup, replacing what an older run left.
    store.adopt(theirs);
    EXPECT_EQ(dir.read(kBackupFileName), ours);
    EXPECT_EQ(store.knownFile().bytes, theirs);
    // Saving then is saving over the version taken on: nothing to keep, and the backup stays.
    ASSERT_TRUE(store.save(std::vector<MemoRecord>{kC}, kWhen).ok);
    EXPECT_TRUE(store.takeKeptVersions().empty());
    // The save wrote over theirs, yet the backup still holds ours: it was already turned over when
    // the version was taken on, and a second turn would lose ours.
    EXPECT_EQ(dir.read(kBackupFileName), ours);
    // Taking a version on does not count as a save.
    EXPECT_EQ(store.saveCount(), 1u);
    EXPECT_EQ(dir.read(kDataFileName), formatDataFile(std::vector<MemoRecord>{kC}));
}

TEST(OutsideVersion, ABackupThatCannotBeWrittenAsAVersionIsTakenOnIsToldOnce) {
    Folder dir;
    dir.write(kDataFileName, formatDataFile(std::vector<MemoRecord>{kA}));
    // A directory where the backup would go.
    std::filesystem::create_directory(dir.path() + kBackupFileName);
    DataStore store(dir.path());
    store.load(kWhen);
    const std::string theirs = formatDataFile(std::vector<MemoRecord>{kB});
    dir.write(kDataFileName, theirs);
    store.adopt(theirs);
    EXPECT_EQ(store.knownFile().bytes, theirs) << "taken on all the same";
    // The failed backup does not stop adopt, so it is fetched by a separate call. That call also
    // clears it, and a good result means there is nothing to tell.
    const FileResult problem = store.takeBackupProblem();
    EXPECT_FALSE(problem.ok);
    EXPECT_EQ(problem.path, dir.path() + kBackupFileName);
    EXPECT_TRUE(store.takeBackupProblem().ok) << "told once";
}

TEST(OutsideVersion, AFileThatCouldNotBeReadAtTheStartMayBeWrittenOnceTakenOn) {
    Folder dir;
    // A link to where a drive is not mounted yet.
    ASSERT_EQ(::symlink((dir.path() + "later/memos").c_str(), (dir.path() + kDataFileName).c_str()),
              0);
    DataStore store(dir.path());
    EXPECT_FALSE(store.load(kWhen).file.ok);
    // A failed load blocks saving, because writing would replace contents that this run has never
    // seen. Taking a version on supplies those contents and lifts the block.
    EXPECT_TRUE(store.writesRefused());
    std::filesystem::create_directories(dir.path() + "later");
    const std::string theirs = formatDataFile(std::vector<MemoRecord>{kB});
    dir.write("later/memos", theirs);
    store.adopt(theirs);
    EXPECT_FALSE(store.writesRefused());
    ASSERT_TRUE(store.save(std::vector<MemoRecord>{kB, kC}, kWhen).ok);
    EXPECT_EQ(dir.read("later/memos"), formatDataFile(std::vector<MemoRecord>{kB, kC}));
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it and report the target. A save
    // that renamed a new file over this path would have turned the link into a plain file.
    ASSERT_EQ(::lstat((dir.path() + kDataFileName).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(OutsideVersion, TheRestOfAVersionWrittenInPlaceEndsInItsKeptCopy) {
    Folder dir;
    dir.write(kDataFileName, formatDataFile(std::vector<MemoRecord>{kA}));
    DataStore store(dir.path());
    store.load(kWhen);
    // Another program is half way through writing its version in place.
    const std::string theirs = formatDataFile(std::vector<MemoRecord>{kA, kB});
    // The stream stays open across the save, so it goes on writing to the same inode whatever name
    // that has by then.
    std::ofstream writer(dir.path() + kDataFileName, std::ios::binary | std::ios::trunc);
    const std::size_t cut = theirs.size() - 5;  // inside the last line
    writer << theirs.substr(0, cut) << std::flush;
    // The half-written file itself has to become the kept copy, with a new file put in its place.
    // If its bytes were copied instead, the last 5 would land in a file without a name; if it were
    // overwritten in place, they would land in ours.
    ASSERT_TRUE(store.save(std::vector<MemoRecord>{kC}, kWhen).ok);
    std::vector<KeptVersion> kept = store.takeKeptVersions();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].kind, KeptVersion::Kind::Damaged);
    writer << theirs.substr(cut) << std::flush;
    writer.close();
    std::string copy;
    ASSERT_TRUE(readWholeFile(kept[0].path, copy).ok);
    EXPECT_EQ(copy, theirs);
    EXPECT_EQ(dir.read(kDataFileName), formatDataFile(std::vector<MemoRecord>{kC}));
}

TEST(OutsideVersion, KeptCopiesAreNamedSoThatNoTwoMachinesChooseTheSameName) {
    const std::string a = keptCopyName("damaged", kWhen, "alpha", 0x1234);
    EXPECT_EQ(a.rfind("tacklet.dat.damaged-", 0), 0u);
    // Only the length is compared, because the date and time digits may depend on the time zone.
    // The number 0x1234 appears as its four hex digits.
    EXPECT_EQ(a.size(), std::string("tacklet.dat.damaged-YYYYMMDD-HHMMSS-alpha-1234").size());
    // 11 is the length of "-alpha-1234".
    EXPECT_EQ(a.substr(a.size() - 11), "-alpha-1234");
    EXPECT_NE(a, keptCopyName("damaged", kWhen, "beta", 0x1234));
    EXPECT_NE(a, keptCopyName("damaged", kWhen, "alpha", 0x1235));
    const std::string machine = machineName();
    EXPECT_FALSE(machine.empty());
    // The name becomes part of a file name, so it may hold no slash, blank or other character
    // outside this list.
    EXPECT_EQ(machine.find_first_not_of(
                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_"),
              std::string::npos);
    // Kept three times in one second, on this machine: three copies.
    Folder dir;
    dir.write(kDataFileName, "");
    DataStore store(dir.path());
    store.load(kWhen);
    std::set<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        // The trailing "10" is a record cut short, so each pass leaves a damaged file. The text
        // changes with i, so it is a new version each time.
        dir.write(kDataFileName, formatRecord({1, 1, 50, 20, "1v" + std::to_string(i)}) + "10");
        ASSERT_TRUE(store.save(std::vector<MemoRecord>{kA}, kWhen).ok);
        for (const KeptVersion& kept : store.takeKeptVersions()) {
            paths.insert(kept.path);
            EXPECT_NE(kept.path.find("-" + machine + "-"), std::string::npos) << kept.path;
        }
    }
    // The time and the machine are the same for all three, so the last part of the name has to
    // keep them apart. A repeated name would let one copy replace another.
    EXPECT_EQ(paths.size(), 3u);
}

TEST(OutsideVersion, AFileEndsWholeAtALineEndOrWhereTheDataEnds) {
    EXPECT_TRUE(endsWhole(""));
    EXPECT_TRUE(endsWhole(formatRecord(kA)));
    // The data ends at the 0x1a byte, so what follows it does not matter, even without a line end.
    EXPECT_TRUE(endsWhole(formatRecord(kA) + "\x1a" + "junk"));
    EXPECT_FALSE(endsWhole(formatRecord(kA) + "10\x01"));
    // A carriage return alone does not end a line.
    EXPECT_FALSE(endsWhole(formatRecord(kA) + "\r"));
}

}  // namespace
}  // namespace tacklet
