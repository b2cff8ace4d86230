/*
 * Runs the file layer and DataStore against real files, each scenario in a temporary directory of
 * its own, and checks bytes on disk and directory listings as well as returned results. The first
 * tests cover single calls: replacing a file with a backup, reading, clearing leftovers and
 * noticing other writers. The DataStore tests treat one store object as one run of the program:
 * load() takes in the file's state, and later saves depend on what it found, including the
 * encoding, damage or a failure to read. Writing to the directory behind the store's back stands
 * for another machine or program changing the file.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "core/res/error_text.h"
#include "core/res/string_table.h"
#include "core/store/data_file.h"
#include "core/store/data_store.h"
#include "core/store/safe_file.h"

namespace tacklet {
namespace {

// Owns one new directory and deletes it with everything in it when the object goes out of scope,
// also when an ASSERT leaves the test early.
class TempDir {
  public:
    TempDir() {
        // mkdtemp() overwrites the six X characters in place, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tacklet-unit-XXXXXX";
        // The closing slash is relied on by file(), which joins by plain concatenation, and by the
        // tests that hand path() on as a directory prefix.
        path_ = std::string(::mkdtemp(pattern)) + "/";
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

    void write(const std::string& name, const std::string& bytes) const {
        // The unnamed stream is destroyed at the end of the statement, so the bytes are flushed
        // and the file closed before the caller goes on. An existing file is truncated first.
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::string bytes;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns a string.
        EXPECT_TRUE(readWholeFile(file(name), bytes).ok) << name;
        return bytes;
    }
    // Lists every entry except "." and "..", including links and leftover temporaries. The set
    // gives a fixed order, which readdir() does not promise, so tests can compare the whole
    // listing.
    std::set<std::string> names() const {
        std::set<std::string> out;
        DIR* dir = ::opendir(path_.c_str());
        while (dirent* e = ::readdir(dir)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") {
                out.insert(n);
            }
        }
        ::closedir(dir);
        return out;
    }

  private:
    std::string path_;
};

TEST(SafeFile, ReplacesTheFileAndKeepsTheOldOneAsBackup) {
    TempDir dir;
    dir.write("tacklet.dat", "old");
    dir.write("tacklet.dbk", "older");
    ASSERT_TRUE(writeFileSafely({dir.path(), "tacklet.dat", "tacklet.dbk"}, "new").ok);
    EXPECT_EQ(dir.read("tacklet.dat"), "new");
    EXPECT_EQ(dir.read("tacklet.dbk"), "old");
    // Comparing the full listing also proves that no temporary was left behind; "older" is gone,
    // since just one generation is kept.
    EXPECT_EQ(dir.names(), (std::set<std::string>{"tacklet.dat", "tacklet.dbk"}));
}

TEST(SafeFile, FirstSaveMakesNoBackup) {
    TempDir dir;
    ASSERT_TRUE(writeFileSafely({dir.path(), "tacklet.dat", "tacklet.dbk"}, "first").ok);
    EXPECT_EQ(dir.read("tacklet.dat"), "first");
    EXPECT_EQ(dir.names(), (std::set<std::string>{"tacklet.dat"}));
}

TEST(SafeFile, ATargetThatIsADirectoryFailsAndLeavesEverythingAsItWas) {
    TempDir dir;
    // A directory in the target's place makes the save fail even for root, whom permission bits
    // would not stop.
    ASSERT_EQ(::mkdir(dir.file("tacklet.dat").c_str(), 0755), 0);
    dir.write("tacklet.dbk", "backup");
    FileResult result = writeFileSafely({dir.path(), "tacklet.dat", "tacklet.dbk"}, "new");
    EXPECT_FALSE(result.ok);
    // The failure has to name the data file itself, not a temporary used on the way.
    EXPECT_EQ(result.path, dir.file("tacklet.dat"));
    EXPECT_NE(result.error, 0);
    // "backup" must survive: a save that fails may not have turned the backup over already.
    EXPECT_EQ(dir.read("tacklet.dbk"), "backup");
    EXPECT_EQ(dir.names(), (std::set<std::string>{"tacklet.dat", "tacklet.dbk"}));
    // Even a default-constructed string table must yield some text for the error, so a failure is
    // not shown as an empty message.
    EXPECT_FALSE(errorText(result.error, StringTable()).empty());
}

TEST(SafeFile, AMissingDirectoryFails) {
    FileResult result = writeFileSafely({"/nonexistent-tacklet-dir/", "tacklet.dat", ""}, "x");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, ENOENT);
}

// A leftover is removed if the part before ".tmp-" is a name the store itself writes: the data
// file, its backup, the classic copy, or a "damaged" or "emptied" copy. Finished copies, which
// lack the ".tmp-" part, stay.
TEST(SafeFile, StaleTemporariesAreRemoved) {
    TempDir dir;
    dir.write("tacklet.dat", "keep");
    dir.write("tacklet.dat.tmp-Ab12Cd", "torn");
    dir.write("tacklet.dbk.tmp-123", "torn");
    // A kill during the switch to UTF-8, or while a copy was kept.
    dir.write("tacklet.dat.cp932.tmp-Zx81Qq", "torn");
    dir.write("tacklet.dat.damaged-20270104-015242-host-1a2b.tmp-Qw12Er", "torn");
    dir.write("tacklet.dat.emptied-20270104-015242-host-1a2b.tmp-Qw12Er", "torn");
    dir.write("tacklet.dat.damaged-20270104-015242-host-1a2b", "keep");
    dir.write("tacklet.dat.other", "keep");
    // Has the suffix of a temporary, but "tacklet.dat.other" is not a name the store writes, so
    // the suffix alone must not be enough to delete a file.
    dir.write("tacklet.dat.other.tmp-Qw12Er", "not ours");
    DataStore(dir.path()).removeStaleTemporaries();
    EXPECT_EQ(dir.names(),
              (std::set<std::string>{"tacklet.dat", "tacklet.dat.damaged-20270104-015242-host-1a2b",
                                     "tacklet.dat.other", "tacklet.dat.other.tmp-Qw12Er"}));
}

TEST(SafeFile, AFileOpenForWritingIsToldFromOneOpenOnlyForReading) {
    TempDir dir;
    dir.write("tacklet.dat", "x");
    const std::string path = dir.file("tacklet.dat");
    EXPECT_FALSE(openForWritingElsewhere(path));
    const int reader = ::open(path.c_str(), O_RDONLY);
    EXPECT_FALSE(openForWritingElsewhere(path));
    // The reader stays open here, so the change from false to true comes from the writer alone.
    // Both descriptors belong to this process, which shows that the process's own descriptors
    // count too.
    const int writer = ::open(path.c_str(), O_WRONLY | O_APPEND);
    EXPECT_TRUE(openForWritingElsewhere(path));
    ::close(writer);
    EXPECT_FALSE(openForWritingElsewhere(path));
    ::close(reader);
    // A file that does not exist is answered with false, not treated as an error.
    EXPECT_FALSE(openForWritingElsewhere(dir.file("missing")));
}

TEST(SafeFile, AWriteInPlaceIsSeenEvenWhereItLeavesTheFileAsItWas) {
    // A writer in place that truncates the file and, a moment later, writes what was there:
    // the same bytes, the same size, and times within the same tick of the clock.
    struct Case {
        const char* name;
        // Runs between the two checks and receives the file's real path, while the watch is set on
        // the link beside it.
        std::function<void(const std::string& path)> meanwhile;
        bool seen;
    } cases[] = {
        {"nothing", [](const std::string&) {}, false},
        {"read",
         [](const std::string& path) {
             std::string bytes;
             readWholeFile(path, bytes);
         },
         false},
        {"truncated and written again as it was",
         [](const std::string& path) {
             const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
             // Inside a lambda ASSERT_EQ leaves just the lambda; the loop still goes on to check
             // seen().
             ASSERT_EQ(::write(fd, "x\r\n", 3), 3);
             ::close(fd);
         },
         true},
        {"opened for writing and closed, nothing written",
         [](const std::string& path) { ::close(::open(path.c_str(), O_WRONLY)); }, true},
        {"written through a link to it",
         [](const std::string& path) { std::ofstream(path + ".link", std::ios::app) << "y"; },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("tacklet.dat", "x\r\n");
        const std::string path = dir.file("tacklet.dat");
        ASSERT_EQ(::symlink(path.c_str(), (path + ".link").c_str()), 0);
        // The watch has to exist before `meanwhile` runs, since it reports what happens from its
        // creation on. Made through the link, it must still notice writes to the target, which
        // most cases make by the real path.
        WritesSince writes(path + ".link");
        EXPECT_FALSE(writes.seen());
        c.meanwhile(path);
        EXPECT_EQ(writes.seen(), c.seen);
        // And it stays seen.
        EXPECT_EQ(writes.seen(), c.seen);
    }
    // A file that is not there cannot be watched: nothing is seen.
    TempDir dir;
    // Created before the file is, so the write that follows also shows that a file appearing later
    // is not picked up.
    WritesSince none(dir.file("missing"));
    dir.write("missing", "x");
    EXPECT_FALSE(none.seen());
}

TEST(SafeFile, ReadingReportsWhatWentWrong) {
    TempDir dir;
    std::string bytes;
    EXPECT_EQ(readWholeFile(dir.file("missing"), bytes).error, ENOENT);
    // Linux lets a directory be opened for reading and fails at read() with EISDIR, so this checks
    // that errors after a successful open are reported as well.
    EXPECT_EQ(readWholeFile(dir.path(), bytes).error, EISDIR);
    // Larger than usual buffer sizes, so a reader that stopped after one chunk would return too
    // few bytes and fail the comparison.
    std::string big(200000, 'q');
    dir.write("big", big);
    ASSERT_TRUE(readWholeFile(dir.file("big"), bytes).ok);
    EXPECT_EQ(bytes, big);
}

TEST(DataStore, LoadsWhatItSaved) {
    TempDir dir;
    DataStore store(dir.path());
    auto nothing = store.load();
    // No file yet is a normal first start: ok is true and exists is false. An unreadable file
    // gives the opposite pair, so callers need both values to tell the two apart.
    EXPECT_TRUE(nothing.file.ok);
    EXPECT_FALSE(nothing.exists);
    // Negative numbers and a line break inside the text have to survive the round trip, although
    // the file itself is made of lines.
    std::vector<MemoRecord> memos{{1, 2, 3, 4, "1x\r\ny"}, {-5, -6, 70, 80, "4"}};
    ASSERT_TRUE(store.save(memos).ok);
    auto loaded = store.load();
    EXPECT_TRUE(loaded.exists);
    EXPECT_EQ(loaded.contents.memoRecords(), memos);
}

TEST(DataStore, UnreadableFileIsAFailureNotAnEmptySet) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("tacklet.dat").c_str(), 0755), 0);
    auto loaded = DataStore(dir.path()).load();
    EXPECT_FALSE(loaded.file.ok);
    EXPECT_TRUE(loaded.exists);
}

}  // namespace
}  // namespace tacklet

namespace tacklet {
namespace {

TEST(DataStoreRun, TheBackupTurnsOverAtTheFirstSaveOfARunOnly) {
    TempDir dir;
    dir.write("tacklet.dat", "as the run found it");
    dir.write("tacklet.dbk", "older");
    DataStore store(dir.path());
    store.load();
    // The two sets differ so that the backup's content shows which save produced it.
    std::vector<MemoRecord> first{{1, 1, 1, 1, "1a"}};
    std::vector<MemoRecord> second{{2, 2, 2, 2, "2b"}};
    ASSERT_TRUE(store.save(first).ok);
    EXPECT_EQ(dir.read("tacklet.dbk"), "as the run found it");
    ASSERT_TRUE(store.save(second).ok);
    EXPECT_EQ(dir.read("tacklet.dbk"), "as the run found it");
    EXPECT_EQ(dir.read("tacklet.dat"), formatDataFile(second));
    // The next run turns it over again.
    DataStore nextRun(dir.path());
    // The file holds `second` from the run before, so this first save of a new store moves
    // `second` into the backup, replacing "as the run found it".
    ASSERT_TRUE(nextRun.save(first).ok);
    EXPECT_EQ(dir.read("tacklet.dbk"), formatDataFile(second));
}

// The one copy of kind "damaged" in `names`, or nothing.
std::string damagedCopy(const std::set<std::string>& names) {
    std::string found;
    for (const std::string& name : names) {
        // rfind() with position 0 can match at the start only, which makes it a prefix test.
        if (name.rfind("tacklet.dat.damaged-", 0) == 0) {
            // A second match fails the test but does not stop the loop; the last name in sorted
            // order is then returned.
            EXPECT_TRUE(found.empty()) << found << " and " << name;
            found = name;
        }
    }
    return found;
}

TEST(DataStoreRun, ADamagedFileIsKeptAsFoundBeforeAnythingElse) {
    TempDir dir;
    // Four lines: a good record, "garbage", three zero bytes and another good record, hence two
    // records and two skipped lines below. The zero bytes need the explicit length, as a string
    // built from the bare literal would end at the first one.
    std::string damaged = formatRecord({1, 2, 3, 4, "1good"}) + "garbage\r\n" +
                          std::string("\0\0\0", 3) + "\r\n" +
                          formatRecord({5, 6, 7, 8, "2also good"});
    dir.write("tacklet.dat", damaged);
    std::time_t when = 1'800'000'000;  // a fixed moment, for a known name
    DataStore store(dir.path());
    auto loaded = store.load(when);
    EXPECT_TRUE(loaded.file.ok);
    EXPECT_EQ(loaded.contents.records.size(), 2u);
    EXPECT_EQ(loaded.contents.skippedLines, 2);
    const std::string copy = damagedCopy(dir.names());
    // keptAs is a full path while damagedCopy() returns a bare name, so the directory is put in
    // front.
    EXPECT_EQ(loaded.keptAs, dir.path() + copy);
    EXPECT_EQ(dir.read(copy), damaged);
    EXPECT_EQ(copy.rfind("tacklet.dat.damaged-", 0), 0u);
    // 35 characters cover "tacklet.dat.damaged-" (20) and a date and time such as
    // "20270104-015242" (15). The machine name and the ending after them are left out of the
    // comparison.
    EXPECT_EQ(copy.substr(0, 35), keptCopyName("damaged", when, machineName(), 0).substr(0, 35));
    // Saving goes on as usual: the copy stays.
    EXPECT_FALSE(store.writesRefused());
    ASSERT_TRUE(store.save(loaded.contents.memoRecords()).ok);
    EXPECT_EQ(dir.read(copy), damaged);

    // Twice in the same second: another copy, the first one as it was.
    dir.write("tacklet.dat", damaged);
    // The same `when` would lead to the same name, so the store has to find a free one. Two
    // damaged copies exist from here on, which is why damagedCopy() is not used again.
    auto again = DataStore(dir.path()).load(when);
    EXPECT_NE(again.keptAs, "");
    EXPECT_NE(again.keptAs, loaded.keptAs);
    EXPECT_EQ(dir.read(copy), damaged);
}

TEST(DataStoreRun, MemosCutOffByACtrlZAreKeptInTheCopy) {
    TempDir dir;
    const std::string trailing = formatRecord({1, 2, 3, 4, "1read"}) + "\x1a\r\n";
    // Reading stops at the Ctrl-Z, so the second record is not loaded. What separates this from
    // `trailing` is that more than a line break follows: one record read, one line unread, and the
    // whole file kept as a copy.
    const std::string cut =
        formatRecord({1, 2, 3, 4, "1read"}) + "\x1a" + formatRecord({5, 6, 7, 8, "2cut off"});
    std::time_t when = 1'800'000'000;
    dir.write("tacklet.dat", trailing);
    EXPECT_EQ(DataStore(dir.path()).load(when).keptAs, "");  // a closing Ctrl-Z is no damage
    dir.write("tacklet.dat", cut);
    auto loaded = DataStore(dir.path()).load(when);
    EXPECT_EQ(loaded.contents.records.size(), 1u);
    EXPECT_EQ(loaded.contents.unreadLines(), 1);
    ASSERT_EQ(loaded.keptAs, dir.path() + damagedCopy(dir.names()));
    EXPECT_EQ(dir.read(damagedCopy(dir.names())), cut);
}

// Each row starts from no file, a classic one or a UTF-8 one, and checks which encoding the save
// picks. A switch from classic to UTF-8 must leave the old file's exact bytes under
// kClassicCopyName; the other rows must not create that copy.
TEST(DataStoreRun, ASaveWritesTheEncodingTheFileWasReadIn) {
    const std::string classic = formatDataFile(std::vector<MemoRecord>{{1, 1, 1, 1, "1日本"}});
    // The memo is plain ASCII, so the file has to be recognised as UTF-8 by something other than
    // its memo text.
    const std::string unicode =
        formatDataFile(std::vector<MemoRecord>{{1, 1, 1, 1, "1plain"}}, TextEncoding::Utf8);
    // Katakana exist in code page 932, so these memos force no switch; ü and ß below do not, and a
    // save holding them moves to UTF-8 without being asked.
    const std::vector<MemoRecord> plain{{2, 2, 2, 2, "2メモ"}};
    const std::vector<MemoRecord> accented{{2, 2, 2, 2, "2Grüße"}};
    struct Case {
        const char* name;
        const std::string* atStart;  // nullptr: no file
        bool unicodeChosen;
        const std::vector<MemoRecord>& memos;
        TextEncoding written;
        const std::string* keptClassic;  // what tacklet.dat.cp932 holds, or nullptr for none
    } cases[] = {
        {"a new file", nullptr, false, plain, TextEncoding::Utf8, nullptr},
        {"a classic file", &classic, false, plain, TextEncoding::Cp932, nullptr},
        {"a UTF-8 file, whatever its memos hold", &unicode, false, plain, TextEncoding::Utf8,
         nullptr},
        {"a classic file, Unicode chosen", &classic, true, plain, TextEncoding::Utf8, &classic},
        {"a new file, Unicode chosen", nullptr, true, plain, TextEncoding::Utf8, nullptr},
        {"a classic file, a character it lacks", &classic, false, accented, TextEncoding::Utf8,
         &classic},
        {"a UTF-8 file, Unicode chosen", &unicode, true, accented, TextEncoding::Utf8, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.atStart != nullptr) {
            dir.write("tacklet.dat", *c.atStart);
            ::chmod(dir.file("tacklet.dat").c_str(), 0640);
        }
        DataStore store(dir.path());
        store.load();
        if (c.unicodeChosen) {
            // Comes after load(), which sets the encoding from the file, and before the save that
            // carries out the switch.
            store.keepAsUnicode();
        }
        ASSERT_TRUE(store.save(c.memos).ok);
        EXPECT_EQ(dir.read("tacklet.dat"), formatDataFile(c.memos, c.written));
        EXPECT_EQ(store.encoding(), c.written);
        if (c.keptClassic == nullptr) {
            EXPECT_EQ(dir.names().count(kClassicCopyName), 0u);
            continue;
        }
        EXPECT_EQ(dir.read(kClassicCopyName), *c.keptClassic);
        struct stat st {};
        ASSERT_EQ(::stat(dir.file(kClassicCopyName).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);  // as private as the file it keeps
        // Saves in UTF-8 from then on leave it as the last classic file.
        ASSERT_TRUE(store.save(plain).ok);
        EXPECT_EQ(dir.read("tacklet.dat"), formatDataFile(plain, TextEncoding::Utf8));
        EXPECT_EQ(dir.read(kClassicCopyName), *c.keptClassic);
        // The next run reads the file as UTF-8.
        DataStore next(dir.path());
        EXPECT_EQ(next.load().contents.memoRecords(), plain);
        EXPECT_EQ(next.encoding(), TextEncoding::Utf8);
    }
}

TEST(DataStoreRun, TheClassicCopyIsWrittenOnceAtTheSwitchAndNeverReplaced) {
    TempDir dir;
    const std::vector<MemoRecord> memos{{1, 1, 1, 1, "1a"}};
    const std::string atTheSwitch = formatDataFile(memos);
    dir.write("tacklet.dat", atTheSwitch);
    DataStore store(dir.path());
    store.load();
    // True before the switch, while a classic file is loaded and no copy exists; false once the
    // save below has written the copy.
    EXPECT_TRUE(store.keepsClassicCopy());
    store.keepAsUnicode();
    const std::vector<MemoRecord> accented{{2, 2, 2, 2, "2Grüße"}};
    ASSERT_TRUE(store.save(accented).ok);
    EXPECT_EQ(dir.read(kClassicCopyName), atTheSwitch);
    EXPECT_FALSE(store.keepsClassicCopy());
    // The other machine, still classic, writes its version: merged, the file stays UTF-8 and
    // the copy as it was.
    const std::vector<MemoRecord> theirs{{1, 1, 1, 1, "1a"}, {3, 3, 3, 3, "3b"}};
    // Written past the store, so save() meets a file that differs from the one it wrote last.
    dir.write("tacklet.dat", formatDataFile(theirs));
    ASSERT_TRUE(store.save(accented).ok);
    EXPECT_EQ(encodingOf(dir.read("tacklet.dat")), TextEncoding::Utf8);
    EXPECT_EQ(dir.read(kClassicCopyName), atTheSwitch);
    // Taken on as it is, their classic file makes the memos classic again; a second switch
    // leaves the first copy alone too.
    dir.write("tacklet.dat", formatDataFile(theirs));
    store.adopt(formatDataFile(theirs));
    EXPECT_EQ(store.encoding(), TextEncoding::Cp932);
    store.keepAsUnicode();
    ASSERT_TRUE(store.save(accented).ok);
    // A copy made at this second switch would hold `theirs`, with the extra memo "3b"; finding
    // `atTheSwitch` proves the first copy was not replaced.
    EXPECT_EQ(dir.read(kClassicCopyName), atTheSwitch);
}

TEST(DataStoreRun, AVersionTakenOnBringsItsEncoding) {
    TempDir dir;
    const std::vector<MemoRecord> memos{{1, 1, 1, 1, "1a"}};
    dir.write("tacklet.dat", formatDataFile(memos));
    DataStore store(dir.path());
    store.load();
    store.keepAsUnicode();
    const std::string unicode = formatDataFile(memos, TextEncoding::Utf8);
    store.adopt(unicode);
    EXPECT_EQ(store.encoding(), TextEncoding::Utf8);
    // A classic version from a machine that keeps to it: the memos go back to code page 932,
    // whatever was chosen before.
    const std::string classic = formatDataFile(memos);
    // The same bytes go to disk and to adopt(), so the store's idea of the file matches what the
    // next save finds there.
    dir.write("tacklet.dat", classic);
    store.adopt(classic);
    EXPECT_EQ(store.encoding(), TextEncoding::Cp932);
    ASSERT_TRUE(store.save(memos).ok);
    // An exact match with the classic bytes shows that the earlier keepAsUnicode() no longer has
    // an effect after adopt().
    EXPECT_EQ(dir.read("tacklet.dat"), classic);
}

TEST(DataStoreRun, NoSwitchToUtf8WithoutTheClassicFileKept) {
    TempDir dir;
    const std::string classic = formatDataFile(std::vector<MemoRecord>{{1, 1, 1, 1, "1a"}});
    dir.write("tacklet.dat", classic);
    // A directory under the copy's name makes it impossible to write the copy there.
    ASSERT_EQ(::mkdir(dir.file(kClassicCopyName).c_str(), 0700), 0);
    DataStore store(dir.path());
    store.load();
    store.keepAsUnicode();
    // The copy has to be written before the data file is touched: when it fails, the save reports
    // the copy's path and the classic file keeps its bytes.
    FileResult saved = store.save(std::vector<MemoRecord>{{2, 2, 2, 2, "2ü"}});
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.path, dir.file(kClassicCopyName));
    EXPECT_EQ(dir.read("tacklet.dat"), classic);
}

TEST(DataStoreRun, AFileThatCannotBeReadIsNeverOverwritten) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("tacklet.dat").c_str(), 0755), 0);
    DataStore store(dir.path());
    auto loaded = store.load();
    EXPECT_FALSE(loaded.file.ok);
    EXPECT_TRUE(loaded.exists);
    // The failed load puts the store into a state where saves are refused; the save below then
    // fails and names the data file.
    EXPECT_TRUE(store.writesRefused());
    // An empty set is the costliest case, since writing it would replace unread memos with
    // nothing.
    FileResult saved = store.save(std::vector<MemoRecord>{});
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.path, dir.file("tacklet.dat"));
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("tacklet.dat").c_str(), &st), 0);
    // Still a directory, so the refused save neither replaced it nor moved it away to the backup
    // name.
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

}  // namespace
}  // namespace tacklet
