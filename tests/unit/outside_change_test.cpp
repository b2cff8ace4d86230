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
#include "core/store/safe_file.h"

namespace tacklet {
namespace {

const MemoRecord kA{10, 10, 100, 40, "1a"};
const MemoRecord kB{200, 10, 100, 40, "2b"};
const MemoRecord kC{400, 10, 100, 40, "3c"};

TEST(ReloadPlan, UnchangedMemosKeepTheirWindowsAndTheRestChangeAsLittleAsTheyCan) {
    const MemoRecord movedB{250, 60, 100, 40, "2b"};
    const MemoRecord editedC{400, 10, 100, 40, "3c edited"};
    struct Case {
        const char* name;
        std::vector<MemoRecord> shown;
        std::vector<MemoRecord> incoming;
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
    for (const Case& c : cases) {
        EXPECT_EQ(planReload(c.shown, c.incoming), c.plan) << c.name;
    }
}

TEST(ReloadPlan, TheSameMemosWhateverTheirOrder) {
    EXPECT_TRUE(sameMemos({kA, kB, kC}, {kC, kA, kB}));
    EXPECT_TRUE(sameMemos({}, {}));
    EXPECT_FALSE(sameMemos({kA, kB}, {kA, kB, kB}));
    EXPECT_FALSE(sameMemos({kA}, {{10, 10, 100, 41, "1a"}}));
}

TEST(ReloadPlan, AnotherVersionTakesThePlaceOfOursOnlyWhereItHoldsEveryChangeOfOurs) {
    const MemoRecord aMoved{50, 60, 100, 40, "1a"};
    const MemoRecord bEdited{200, 10, 100, 40, "2b edited"};
    const MemoRecord d{600, 10, 100, 40, "4d"};
    struct Case {
        const char* name;
        std::vector<MemoRecord> base, ours, incoming;
        bool holds;
    } cases[] = {
        {"nothing changed here: theirs, whatever it holds", {kA, kB, kC}, {kC, kB, kA}, {d}, true},
        {"their changes beside none of ours", {kA, kB}, {kA, kB}, {aMoved, kB, d}, true},
        {"a move of ours that they have", {kA, kB}, {aMoved, kB}, {aMoved, kB, d}, true},
        {"a move of ours that they lack", {kA, kB}, {aMoved, kB}, {kA, kB, d}, false},
        {"a move of ours that they moved on",
         {kA, kB},
         {aMoved, kB},
         {{70, 70, 100, 40, "1a"}},
         false},
        {"an edit of ours that they lack", {kA, kB}, {kA, bEdited}, {kA, kB}, false},
        {"a memo we made that they lack", {kA}, {kA, d}, {kA}, false},
        {"a memo we made that they have", {kA}, {kA, d}, {d, kA}, true},
        {"a memo we removed that they still have", {kA, kB}, {kA}, {kA, kB}, false},
        {"a memo we removed that they removed too", {kA, kB}, {kA}, {kA, d}, true},
        {"one of two alike that we removed", {kA, kA}, {kA}, {kA}, true},
        {"one of two alike that we removed, both still theirs", {kA, kA}, {kA}, {kA, kA}, false},
        {"a second alike that we made", {kA}, {kA, kA}, {kA}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(holdsChangesSince(c.base, c.ours, c.incoming), c.holds) << c.name;
    }
}

class Folder {
  public:
    Folder() {
        char pattern[] = "/tmp/tacklet-outside-XXXXXX";
        path_ = std::string(::mkdtemp(pattern)) + "/";
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ + name, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string read(const std::string& name) const {
        std::string bytes;
        EXPECT_TRUE(readWholeFile(path_ + name, bytes).ok) << name;
        return bytes;
    }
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

constexpr std::time_t kWhen = 1'800'000'000;

TEST(OutsideVersion, ASaveOverAVersionThisRunDidNotWriteKeepsItFirst) {
    const std::string ours = formatDataFile(std::vector<MemoRecord>{kA});
    const std::string theirs = formatDataFile(std::vector<MemoRecord>{kA, kB});
    const std::string damaged = formatRecord(kA) +
                                "100\x01"
                                "20";  // cut in its second line
    const std::vector<MemoRecord> next{kC};
    struct Case {
        const char* name;
        bool loaded;            // the run read the file first
        const char* atStart;    // the file as the run found it, or nullptr for none
        const char* meanwhile;  // what another program left there, or nullptr for nothing
        const char* keptName;   // where its version is kept, or "" for nowhere
    } cases[] = {
        {"nobody else wrote", true, "", nullptr, ""},
        {"another version", true, "", "theirs", "tacklet.dat.conflict-"},
        {"a damaged version", true, "", "damaged", "tacklet.dat.damaged-"},
        {"a file where there was none", true, nullptr, "theirs", "tacklet.dat.conflict-"},
        {"the file removed", true, "", "", ""},
        {"a run that never read the file knows no version", false, "", "theirs", ""},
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
        ASSERT_TRUE(store.save(next, kWhen).ok);
        // A run that found no file makes its file anew, in UTF-8.
        EXPECT_EQ(
            dir.read(kDataFileName),
            formatDataFile(next, c.atStart == nullptr ? TextEncoding::Utf8 : TextEncoding::Cp932));
        std::vector<KeptVersion> kept = store.takeKeptVersions();
        if (*c.keptName == '\0') {
            EXPECT_TRUE(kept.empty());
            for (const std::string& name : dir.names()) {
                EXPECT_EQ(name.find(".conflict-"), std::string::npos) << name;
            }
            continue;
        }
        ASSERT_EQ(kept.size(), 1u);
        const std::string name = kept[0].path.substr(dir.path().size());
        EXPECT_EQ(name.rfind(c.keptName, 0), 0u) << name;
        EXPECT_EQ(kept[0].damaged,
                  std::string_view(c.keptName).find("damaged") != std::string_view::npos);
        EXPECT_EQ(dir.read(name), found);
        // Told once; the next save finds its own version and keeps nothing more.
        EXPECT_TRUE(store.takeKeptVersions().empty());
        ASSERT_TRUE(store.save(next, kWhen).ok);
        EXPECT_TRUE(store.takeKeptVersions().empty());
    }
}

TEST(OutsideVersion, AVersionThatCannotBeReadIsNotWrittenOver) {
    Folder dir;
    dir.write(kDataFileName, formatDataFile(std::vector<MemoRecord>{kA}));
    DataStore store(dir.path());
    store.load(kWhen);
    dir.write(kDataFileName, "theirs, unreadable");
    ::chmod((dir.path() + kDataFileName).c_str(), 0);
    // File permissions do not stop root: the save runs as an unprivileged user instead.
    int rootFsuid = -1;
    if (::geteuid() == 0) {
        ::chmod(dir.path().c_str(), 0777);
        rootFsuid = ::setfsuid(65534);
    }
    FileResult saved = store.save(std::vector<MemoRecord>{kB}, kWhen);
    if (rootFsuid >= 0) {
        ::setfsuid(static_cast<uid_t>(rootFsuid));
    }
    EXPECT_FALSE(saved.ok);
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
    store.adopt(theirs);
    EXPECT_EQ(dir.read(kBackupFileName), ours);
    EXPECT_EQ(store.known().bytes, theirs);
    // Saving then is saving over the version taken on: nothing to keep, and the backup stays.
    ASSERT_TRUE(store.save(std::vector<MemoRecord>{kC}, kWhen).ok);
    EXPECT_TRUE(store.takeKeptVersions().empty());
    EXPECT_EQ(dir.read(kBackupFileName), ours);
    EXPECT_EQ(store.saveCount(), 1u);
    EXPECT_EQ(store.lastSavedRecords(), std::vector<MemoRecord>{kC});
}

TEST(OutsideVersion, AFileThatCouldNotBeReadAtTheStartMayBeWrittenOnceTakenOn) {
    Folder dir;
    // A link to where a drive is not mounted yet.
    ASSERT_EQ(::symlink((dir.path() + "later/memos").c_str(), (dir.path() + kDataFileName).c_str()),
              0);
    DataStore store(dir.path());
    EXPECT_FALSE(store.load(kWhen).file.ok);
    EXPECT_TRUE(store.writesRefused());
    std::filesystem::create_directories(dir.path() + "later");
    const std::string theirs = formatDataFile(std::vector<MemoRecord>{kB});
    dir.write("later/memos", theirs);
    store.adopt(theirs);
    EXPECT_FALSE(store.writesRefused());
    ASSERT_TRUE(store.save(std::vector<MemoRecord>{kB, kC}, kWhen).ok);
    EXPECT_EQ(dir.read("later/memos"), formatDataFile(std::vector<MemoRecord>{kB, kC}));
    struct stat st {};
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
    std::ofstream writer(dir.path() + kDataFileName, std::ios::binary | std::ios::trunc);
    const std::size_t cut = theirs.size() - 5;  // inside the last line
    writer << theirs.substr(0, cut) << std::flush;
    ASSERT_TRUE(store.save(std::vector<MemoRecord>{kC}, kWhen).ok);
    std::vector<KeptVersion> kept = store.takeKeptVersions();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].damaged);
    writer << theirs.substr(cut) << std::flush;
    writer.close();
    std::string copy;
    ASSERT_TRUE(readWholeFile(kept[0].path, copy).ok);
    EXPECT_EQ(copy, theirs);
    EXPECT_EQ(dir.read(kDataFileName), formatDataFile(std::vector<MemoRecord>{kC}));
}

TEST(OutsideVersion, KeptCopiesAreNamedByTheMomentAndNeverReplaceOneAnother) {
    EXPECT_EQ(conflictCopyName(kWhen).rfind("tacklet.dat.conflict-", 0), 0u);
    EXPECT_EQ(conflictCopyName(kWhen).size(),
              std::string("tacklet.dat.conflict-YYYYMMDD-HHMMSS").size());
    EXPECT_EQ(conflictCopyName(kWhen).substr(21), damagedCopyName(kWhen).substr(20));
    Folder dir;
    dir.write(kDataFileName, "");
    DataStore store(dir.path());
    store.load(kWhen);
    for (int i = 0; i < 3; ++i) {
        dir.write(kDataFileName, formatRecord({1, 1, 50, 20, "1v" + std::to_string(i)}));
        ASSERT_TRUE(store.save(std::vector<MemoRecord>{kA}, kWhen).ok);
    }
    std::vector<KeptVersion> kept = store.takeKeptVersions();
    ASSERT_EQ(kept.size(), 3u);
    const std::string base = dir.path() + conflictCopyName(kWhen);
    EXPECT_EQ(kept[0].path, base);
    EXPECT_EQ(kept[1].path, base + "-2");
    EXPECT_EQ(kept[2].path, base + "-3");
    EXPECT_EQ(dir.read(conflictCopyName(kWhen) + "-3"), formatRecord({1, 1, 50, 20, "1v2"}));
}

TEST(OutsideVersion, AFileEndsWholeAtALineEndOrWhereTheDataEnds) {
    EXPECT_TRUE(endsWhole(""));
    EXPECT_TRUE(endsWhole(formatRecord(kA)));
    EXPECT_TRUE(endsWhole(formatRecord(kA) + "\x1a" + "junk"));
    EXPECT_FALSE(endsWhole(formatRecord(kA) + "10\x01"));
    EXPECT_FALSE(endsWhole(formatRecord(kA) + "\r"));
}

}  // namespace
}  // namespace tacklet
