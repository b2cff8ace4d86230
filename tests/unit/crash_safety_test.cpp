// A process saving memos is killed at random moments; whatever moment it dies, the data file
// is one complete version that it wrote, and the backup can be read.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "core/store/data_store.h"

namespace tacklet {
namespace {

// Version k of the memos: its number is in every text, and sizes vary from version to version.
std::vector<MemoRecord> version(int k) {
    std::vector<MemoRecord> memos;
    int count = 1 + k % 9;
    for (int i = 0; i < count; ++i) {
        std::string text = "1v" + std::to_string(k) + " m" + std::to_string(i) + " " +
                           std::string(static_cast<std::size_t>((k * 37 + i * 11) % 240), 'x');
        memos.push_back(
            {static_cast<std::int16_t>(i), static_cast<std::int16_t>(k % 500), 100, 40, text});
    }
    return memos;
}

// The version whose bytes these are, or -1.
int versionOf(const std::string& bytes) {
    DataFileContents read = parseDataFile(bytes);
    if (read.skippedLines != 0 || read.records.empty()) {
        return -1;
    }
    int k = std::atoi(read.records[0].text.c_str() + 2);
    return formatDataFile(version(k), encodingOf(bytes)) == bytes ? k : -1;
}

[[noreturn]] void saveForever(const std::string& dir, int first) {
    DataStore store(dir);
    store.removeStaleTemporaries();
    store.load();
    for (int k = first;; ++k) {
        store.save(version(k));
    }
}

TEST(CrashSafety, AKillAtAnyMomentLeavesACompleteFile) {
    char pattern[] = "/tmp/tacklet-crash-XXXXXX";
    std::string dir = std::string(::mkdtemp(pattern)) + "/";
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    int next = 1;
    int kills = 0;
    for (; kills < 200; ++kills) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            saveForever(dir, next);
        }
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string data, backup;
        FileResult readData = readWholeFile(dir + kDataFileName, data);
        if (!readData.ok) {
            // Killed before its first save ever finished: there is nothing yet, not half a file.
            ASSERT_EQ(readData.error, ENOENT) << "after kill " << kills;
            ASSERT_EQ(next, 1);
            continue;
        }
        int k = versionOf(data);
        ASSERT_GE(k, 1) << "after kill " << kills << " the data file is not a version written";
        if (readWholeFile(dir + kBackupFileName, backup).ok) {
            EXPECT_GE(versionOf(backup), 1) << "after kill " << kills;
        }
        next = k + 1;
    }
    EXPECT_GT(next, 1);
    // What the kills left half-written goes with the next start, and only that.
    std::string before;
    ASSERT_TRUE(readWholeFile(dir + kDataFileName, before).ok);
    DataStore(dir).removeStaleTemporaries();
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == kDataFileName || name == kBackupFileName) << name;
    }
    std::string after;
    ASSERT_TRUE(readWholeFile(dir + kDataFileName, after).ok);
    EXPECT_EQ(after, before);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tacklet
