// The file of deleted memos: every memo comes back as it went, the one deleted last first, as
// long as it is kept (30 days, and the last 200 whatever their age); a damaged file is kept as
// it was and never stops anything; a file that cannot be written loses no memo of the run; a
// memo taken back stays in the file until the data file holds it again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/store/deleted_memos.h"
#include "core/store/safe_file.h"

namespace tacklet {
namespace {

namespace fs = std::filesystem;

constexpr std::time_t kNow = 1'800'000'000;
constexpr std::int64_t kDay = 24 * 60 * 60;

class Scratch {
  public:
    Scratch() {
        std::string pattern = fs::temp_directory_path().string() + "/tacklet-deleted-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern + "/";
        }
    }
    ~Scratch() {
        if (!path_.empty()) {
            fs::remove_all(path_);
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

std::string bytesOf(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(readWholeFile(path, bytes).ok) << path;
    return bytes;
}

int modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

MemoRecord memo(int n) {
    return {static_cast<std::int16_t>(n), 10, 120, 40, "1memo " + std::to_string(n)};
}

TEST(DeletedMemos, EveryMemoComesBackAsItWent) {
    const std::vector<DeletedMemo> memos{
        {kNow, {100, 80, 120, 40, "1abc\r\nde"}},
        {kNow + 1, {-20, -5, 32, 20, "2"}},               // colour only, off the screen
        {kNow + 2, {0, 0, 0, 0, ""}},                     // no window text at all
        {kNow + 3, {1, 2, 3, 4, "3a\rlone CR\r\n\r\n"}},  // a lone CR, an empty last line
        {kNow + 4,
         {1, 2, 3, 4,
          "4field\x01"
          "end"}},                                          // the data file's field end
        {kNow + 5, {1, 2, 3, 4, "1日本語 Grüße 😀"}},        // any character
        {kNow + 6, {1, 2, 3, 4, "1\xF4\x90\x80\x81mark"}},  // the codec's mark of a byte
        {-1, {32767, -32768, 1, 1, "4old"}},
    };
    const std::string bytes = formatDeletedMemos(memos);
    EXPECT_EQ(bytes.substr(0, 25), "Tacklet deleted memos 1\r\n");
    EXPECT_EQ(bytes.substr(25, bytes.find("\r\n", 25) + 2 - 25),
              "1800000000\x01"
              "100\x01"
              "80\x01"
              "120\x01"
              "40\x01"
              "1abc\x03"
              "de\x01\r\n");
    const DeletedMemosRead read = parseDeletedMemos(bytes);
    EXPECT_EQ(read.unreadLines, 0);
    EXPECT_EQ(read.memos, memos);
    // A lone line feed cannot end a line early: it comes back as a line break.
    const DeletedMemo lf{kNow, {1, 2, 3, 4, "1a\nb"}};
    EXPECT_EQ(parseDeletedMemos(formatDeletedMemos({&lf, 1})).memos.at(0).record.text, "1a\r\nb");
}

TEST(DeletedMemos, ADamagedFileGivesWhatCanBeRead) {
    const std::string good =
        "1800000000\x01"
        "1\x01"
        "2\x01"
        "3\x01"
        "4\x01"
        "1kept\x01\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        int memos;
        int unread;
    } cases[] = {
        {"empty", "", 0, 0},
        {"only the header", "Tacklet deleted memos 1\r\n", 0, 0},
        {"blank lines", "Tacklet deleted memos 1\r\n\r\n" + good + "\r\n", 1, 0},
        {"another kind of file", "something else\r\n" + good, 1, 1},
        {"a later form", "Tacklet deleted memos 2\r\n" + good, 1, 1},
        {"a field missing",
         "Tacklet deleted memos 1\r\n1\x01"
         "2\x01"
         "3\x01"
         "4\x01\r\n" +
             good,
         1, 1},
        {"a number the record cannot hold",
         "Tacklet deleted memos 1\r\n1\x01"
         "40000\x01"
         "2\x01"
         "3\x01"
         "4\x01"
         "1x\x01\r\n" +
             good,
         1, 1},
        {"no number",
         "Tacklet deleted memos 1\r\nnow\x01"
         "1\x01"
         "2\x01"
         "3\x01"
         "4\x01"
         "1x\x01\n",
         0, 1},
        {"cut short inside its last line",
         "Tacklet deleted memos 1\r\n" + good + good.substr(0, good.size() - 5), 1, 1},
    };
    for (const Case& c : cases) {
        const DeletedMemosRead read = parseDeletedMemos(c.bytes);
        EXPECT_EQ(read.memos.size(), static_cast<std::size_t>(c.memos)) << c.name;
        EXPECT_EQ(read.unreadLines, c.unread) << c.name;
        for (const DeletedMemo& m : read.memos) {
            EXPECT_EQ(m, (DeletedMemo{kNow, {1, 2, 3, 4, "1kept"}})) << c.name;
        }
    }
}

TEST(DeletedMemos, ThirtyDaysOrTheLastTwoHundredWhicheverHoldsMore) {
    // `old` memos gone 31 days ago, then `recent` gone within the last 30 days.
    struct Case {
        const char* name;
        int old;
        int recent;
        int kept;  // the newest ones
    } cases[] = {
        {"few, all old", 10, 0, 10},
        {"many old: the last 200", 250, 0, 200},
        {"many recent: all of them", 0, 250, 250},
        {"old ones fill up to 200", 150, 120, 200},
        {"recent ones beyond 200 push every old one out", 50, 230, 230},
    };
    for (const Case& c : cases) {
        std::vector<DeletedMemo> memos;
        for (int i = 0; i < c.old + c.recent; ++i) {
            const std::int64_t when = i < c.old ? kNow - 31 * kDay : kNow - 29 * kDay;
            memos.push_back({when + i, memo(i)});
        }
        const std::vector<DeletedMemo> kept = keptDeletedMemos(memos, kNow);
        ASSERT_EQ(kept.size(), static_cast<std::size_t>(c.kept)) << c.name;
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), memos.end() - c.kept)) << c.name;
    }
    // Thirty days to the second.
    const std::vector<DeletedMemo> edge{{kNow - 30 * kDay - 1, memo(1)},
                                        {kNow - 30 * kDay, memo(2)}};
    std::vector<DeletedMemo> many(kDeletedMemosKeptAtLeast, {kNow - 40 * kDay, memo(0)});
    many.insert(many.begin(), edge.begin(), edge.end());
    const std::vector<DeletedMemo> kept = keptDeletedMemos(many, kNow);
    EXPECT_EQ(kept.size(), kDeletedMemosKeptAtLeast + 1);
    EXPECT_EQ(kept.front(), edge[1]);
}

TEST(DeletedMemoFile, TheLastDeletedComesBackFirstAndLeavesTheFileOnceSaved) {
    Scratch scratch;
    const std::string state = scratch.path() + "state/tacklet/";
    DeletedMemoFile file(state);
    EXPECT_TRUE(file.load(kNow).file.ok);
    EXPECT_FALSE(fs::exists(scratch.path() + "state")) << "made only when something is kept";
    EXPECT_FALSE(file.take(1));

    const std::vector<MemoRecord> first{memo(1)};
    const std::vector<MemoRecord> both{memo(2), memo(3)};  // as another version removed them
    ASSERT_TRUE(file.keep(first, kNow).ok);
    ASSERT_TRUE(file.keep(both, kNow + 5).ok);
    EXPECT_EQ(modeOf(state), 0700);
    EXPECT_EQ(modeOf(file.path()), 0600);
    EXPECT_EQ(file.available(), 3u);

    // Each use goes one further back.
    EXPECT_EQ(file.take(11), (DeletedMemo{kNow + 5, memo(3)}));
    EXPECT_EQ(file.take(12), (DeletedMemo{kNow + 5, memo(2)}));
    EXPECT_EQ(file.available(), 1u);
    // Until the data file holds them they stay in the file: a run that ends now loses nothing.
    ASSERT_TRUE(file.savesDone(10).ok);
    EXPECT_EQ(parseDeletedMemos(bytesOf(file.path())).memos.size(), 3u);
    ASSERT_TRUE(file.savesDone(11).ok);
    EXPECT_EQ(parseDeletedMemos(bytesOf(file.path())).memos,
              (std::vector<DeletedMemo>{{kNow, memo(1)}, {kNow + 5, memo(2)}}));

    // A memo deleted again goes in front of those older.
    ASSERT_TRUE(file.keep(first, kNow + 9).ok);
    EXPECT_EQ(file.take(13), (DeletedMemo{kNow + 9, memo(1)}));
    EXPECT_EQ(file.take(13), (DeletedMemo{kNow, memo(1)}));
    EXPECT_FALSE(file.take(13));
    ASSERT_TRUE(file.savesDone(13).ok);
    EXPECT_TRUE(parseDeletedMemos(bytesOf(file.path())).memos.empty());

    // The next run reads what is left.
    DeletedMemoFile next(state);
    ASSERT_TRUE(file.keep(first, kNow + 20).ok);
    ASSERT_EQ(next.load(kNow + 30).unreadLines, 0);
    EXPECT_EQ(next.take(1), (DeletedMemo{kNow + 20, memo(1)}));
}

TEST(DeletedMemoFile, MoreRestoresThanAreKept) {
    Scratch scratch;
    DeletedMemoFile file(scratch.path());
    file.load(kNow);
    // 230 memos deleted 40 days ago, one at a time: the file keeps the last 200.
    for (int i = 0; i < 230; ++i) {
        ASSERT_TRUE(file.keep(std::vector<MemoRecord>{memo(i)}, kNow - 40 * kDay + i).ok);
    }
    DeletedMemoFile later(scratch.path());
    ASSERT_TRUE(later.load(kNow).file.ok);
    ASSERT_EQ(later.available(), 200u);
    // A delete now drops the next oldest one: still 200 old ones and the new one.
    ASSERT_TRUE(later.keep(std::vector<MemoRecord>{memo(999)}, kNow).ok);
    ASSERT_EQ(later.available(), 200u);
    EXPECT_EQ(later.take(1)->record, memo(999));
    for (int i = 229; i > 30; --i) {
        std::optional<DeletedMemo> m = later.take(1);
        ASSERT_TRUE(m) << i;
        EXPECT_EQ(m->record, memo(i));
    }
    EXPECT_FALSE(later.take(1));
    EXPECT_EQ(later.available(), 0u);
}

TEST(DeletedMemoFile, ADamagedFileIsKeptAsItWasAndNothingStops) {
    Scratch scratch;
    const std::string damaged = "Tacklet deleted memos 1\r\nhalf a li";
    {
        DeletedMemoFile earlier(scratch.path());
        earlier.load(kNow);
        ASSERT_TRUE(earlier.keep(std::vector<MemoRecord>{memo(1)}, kNow).ok);
    }
    const std::string whole = bytesOf(scratch.path() + kDeletedMemosFileName);
    const std::string bytes = whole + "not a memo\r\n" + damaged;
    {
        int fd = ::open((scratch.path() + kDeletedMemosFileName).c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }
    DeletedMemoFile file(scratch.path());
    const DeletedMemoFile::Loaded loaded = file.load(kNow);
    EXPECT_TRUE(loaded.file.ok);
    EXPECT_EQ(loaded.unreadLines, 3);
    ASSERT_EQ(loaded.keptAs, scratch.path() + damagedDeletedMemosName(kNow));
    EXPECT_EQ(bytesOf(loaded.keptAs), bytes);
    EXPECT_EQ(modeOf(loaded.keptAs), 0600);
    // What could be read comes back; the next write leaves a whole file.
    EXPECT_EQ(file.available(), 1u);
    ASSERT_TRUE(file.keep(std::vector<MemoRecord>{memo(2)}, kNow + 1).ok);
    const DeletedMemosRead read = parseDeletedMemos(bytesOf(file.path()));
    EXPECT_EQ(read.unreadLines, 0);
    EXPECT_EQ(read.memos.size(), 2u);
    // A second damaged file of the same second gets a name of its own.
    ASSERT_EQ(::truncate(file.path().c_str(), 3), 0);
    DeletedMemoFile again(scratch.path());
    EXPECT_EQ(again.load(kNow).keptAs, loaded.keptAs + "-2");
}

TEST(DeletedMemoFile, WhatCannotBeWrittenStaysForTheRun) {
    struct Case {
        const char* name;
        // Makes the fault in `dir`; the file of deleted memos is `dir` + its name.
        std::function<void(const std::string& dir)> fault;
        bool loadFails;  // the file is there but cannot be read: it is never written over
    } cases[] = {
        {"a file where the folder should be",
         [](const std::string& dir) {
             fs::remove_all(dir);
             ::close(::creat(dir.substr(0, dir.size() - 1).c_str(), 0600));
         },
         false},
        {"a folder where the file should be",
         [](const std::string& dir) { fs::create_directory(dir + kDeletedMemosFileName); }, true},
        {"a FIFO where the file should be",
         [](const std::string& dir) { ::mkfifo((dir + kDeletedMemosFileName).c_str(), 0600); },
         true},
    };
    for (const Case& c : cases) {
        Scratch scratch;
        const std::string dir = scratch.path() + "state/";
        fs::create_directory(dir);
        c.fault(dir);
        DeletedMemoFile file(dir);
        EXPECT_EQ(file.load(kNow).file.ok, !c.loadFails) << c.name;
        const FileResult kept = file.keep(std::vector<MemoRecord>{memo(1), memo(2)}, kNow);
        EXPECT_FALSE(kept.ok) << c.name;
        EXPECT_NE(kept.error, 0) << c.name;
        // Not on the disk, but still here: this run brings them back.
        EXPECT_EQ(file.take(1), (DeletedMemo{kNow, memo(2)})) << c.name;
        EXPECT_EQ(file.take(1), (DeletedMemo{kNow, memo(1)})) << c.name;
        struct stat st {};
        if (c.loadFails) {
            ASSERT_EQ(::lstat((dir + kDeletedMemosFileName).c_str(), &st), 0) << c.name;
            EXPECT_FALSE(S_ISREG(st.st_mode)) << c.name << ": replaced";
        }
    }
}

}  // namespace
}  // namespace tacklet
