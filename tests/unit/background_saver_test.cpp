/*
 * Runs a background saver against real files in a scratch directory and reads them back to see
 * which save reached the disk. Each job carries its version number in the data it writes, so a
 * file tells which job it came from. Saves asked for while another is being written may be
 * replaced by a newer one, yet each caller still gets its answer. The tests wait for the saver to
 * be idle, save at once, or destroy it before they look at the files.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "core/store/background_saver.h"

namespace tacklet {
namespace {

// The version goes into both files: as the left edge of the one record, and as an AlignPos of 1013
// to 1015. Version 200 gives 1013 + 2 = 1015.
SaveJob job(int version) {
    SaveJob j;
    j.records = {{static_cast<std::int16_t>(version), 0, 50, 20, "1v" + std::to_string(version)}};
    j.settings.AlignPos = AlignPosition::fromNumber(1013 + version % 3);
    return j;
}

std::string temporaryDirectory() {
    char pattern[] = "/tmp/tacklet-saver-XXXXXX";
    return std::string(::mkdtemp(pattern)) + "/";
}

class Saver : public ::testing::Test {
  protected:
    ~Saver() override { std::filesystem::remove_all(dir); }

    int savedVersion() {
        std::string bytes;
        readWholeFile(dir + kDataFileName, bytes);
        auto read = parseDataFile(bytes);
        return read.records.empty() ? -1 : read.records[0].left;
    }

    // Declared before the store and the settings because members are built in this order and both
    // take their paths from it.
    std::string dir = temporaryDirectory();
    DataStore store{dir};
    SettingsFile settings{dir + "tacklet.ini"};
};

TEST_F(Saver, TheNewestStateEndsUpOnDiskAndEverySaveAskedForIsAnswered) {
    BackgroundSaver saver(store, settings);
    std::atomic<int> calls = 0;
    std::atomic<int> last = 0;
    std::atomic<bool> ordered = true;
    std::atomic<int> onDisk = 0;
    for (int v = 1; v <= 200; ++v) {
        saver.saveLater(job(v), [&, v](const SaveOutcome& outcome) {
            EXPECT_TRUE(outcome.memos.ok);
            EXPECT_TRUE(outcome.settings.ok);
            if (v <= last)
                ordered = false;
            last = v;
            // Told when written: what is on disk is this save, or a newer one that replaced
            // it while it waited.
            onDisk += savedVersion() >= v ? 1 : 0;
            ++calls;
        });
    }
    // The counters are declared after the saver and so are destroyed before it; waiting here lets
    // the callbacks that refer to them finish first, and makes the totals below final.
    saver.waitIdle();
    EXPECT_EQ(savedVersion(), 200);
    EXPECT_EQ(last, 200);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(calls, 200);
    EXPECT_EQ(onDisk, calls);
    Profile ini;
    ini.load(dir + "tacklet.ini");
    EXPECT_EQ(ini.getInt("Tacklet", "AlignPos", 0), 1013 + 200 % 3);
}

TEST_F(Saver, SavingNowComesAfterEverySaveAskedForBefore) {
    BackgroundSaver saver(store, settings);
    for (int v = 1; v <= 20; ++v) {
        saver.saveLater(job(v), {});
    }
    SaveOutcome now = saver.saveNow(job(99));
    EXPECT_TRUE(now.memos.ok);
    EXPECT_EQ(savedVersion(), 99);
}

TEST_F(Saver, WhatWaitsIsWrittenBeforeTheSaverGoes) {
    {
        BackgroundSaver saver(store, settings);
        saver.saveLater(job(1), {});
        saver.saveLater(job(7), {});
    }
    // The block above ended without waitIdle, so it is the saver's destructor that has to finish
    // the waiting job.
    EXPECT_EQ(savedVersion(), 7);
}

TEST_F(Saver, FailuresReachEveryCaller) {
    // A directory under the data file's name makes each write of the memos fail.
    ASSERT_EQ(::mkdir((dir + kDataFileName).c_str(), 0755), 0);
    BackgroundSaver saver(store, settings);
    std::atomic<int> failed = 0;
    // The first may be written at once; the others wait, and the last replaces the rest.
    for (int v = 1; v <= 3; ++v) {
        saver.saveLater(job(v), [&](const SaveOutcome& outcome) { failed += !outcome.memos.ok; });
    }
    saver.waitIdle();
    EXPECT_EQ(failed, 3);
    EXPECT_FALSE(saver.saveNow(job(4)).memos.ok);
}

// A written save's records come back to be filled again, once.
TEST_F(Saver, AWrittenSaveHandsBackItsRecords) {
    BackgroundSaver saver(store, settings);
    EXPECT_TRUE(saver.takeSpareRecords().empty());
    saver.saveLater(job(5), {});
    saver.waitIdle();
    std::vector<MemoRecord> spare = saver.takeSpareRecords();
    ASSERT_EQ(spare.size(), 1u);
    EXPECT_EQ(spare[0].text, "1v5");
    EXPECT_TRUE(saver.takeSpareRecords().empty());
    EXPECT_EQ(savedVersion(), 5);
}

}  // namespace
}  // namespace tacklet
