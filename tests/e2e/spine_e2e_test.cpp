#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "core/store/data_file.h"
#include "harness.h"

namespace tacklet::e2e {
namespace {

const std::vector<MemoRecord> kStored{
    {100, 90, 140, 50, "1first\r\nline two"},
    {300, 120, 120, 60, "2日本語"},
    {-1, -1, 110, 40, "3corner"},
    {520, 300, 160, 70, "5white"},
    {700, 120, 170, 70, "4メモ & テキスト"},
};

std::vector<std::string> sortedLines(const std::vector<MemoRecord>& records) {
    std::vector<std::string> lines;
    for (const auto& r : records) {
        lines.push_back(formatRecord(r));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

class SpineE2e : public ProgramTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        install.writeFile(install.dataFile(), formatDataFile(kStored));
    }

    // Starts the program and waits until every stored memo is on the screen.
    void startAndWait() {
        ASSERT_NO_FATAL_FAILURE(startProgram());
        for (const char* title :
             {"^first line two$", "^corner$", "^white$", "^日本語$", "^メモ & テキスト$"}) {
            ASSERT_TRUE(x.waitForWindow(QString::fromUtf8(title))) << title;
        }
    }

    QString memo(const char* title) { return x.findWindows(QString::fromUtf8(title)).value(0); }

    std::vector<MemoRecord> savedAfterTerm() {
        program.signal(SIGTERM);
        EXPECT_EQ(program.waitForExit(), 0);
        return savedMemos();
    }
};

TEST_F(SpineE2e, StoredMemosAppearWhereStored) {
    startAndWait();
    EXPECT_EQ(x.geometry(memo("^first line two$")), QRect(100, 90, 140, 50));
    EXPECT_EQ(x.geometry(memo("^corner$")), QRect(-1, -1, 110, 40));
    EXPECT_EQ(x.geometry(memo("^white$")), QRect(520, 300, 160, 70));
    EXPECT_EQ(x.geometry(memo("^メモ & テキスト$")), QRect(700, 120, 170, 70));
    EXPECT_EQ(x.findWindows(QStringLiteral(".")).size(), 6);  // five memos and the icon
    x.screenshot(QStringLiteral(TACKLET_SHOTS "/spine-memos.png"));
}

TEST_F(SpineE2e, TerminationSavesUntouchedMemosExactly) {
    startAndWait();
    auto saved = savedAfterTerm();
    EXPECT_EQ(sortedLines(saved), sortedLines(kStored));
}

TEST_F(SpineE2e, DragMovesAMemoByExactlyThePointerDistance) {
    startAndWait();
    QString w = memo("^white$");
    x.drag({600, 330}, {600 + 37, 330 - 101});
    ASSERT_TRUE(waitUntil([&] { return x.geometry(w).topLeft() == QPoint(557, 199); }))
        << "at " << x.geometry(w).x() << "," << x.geometry(w).y();

    auto saved = savedAfterTerm();
    auto expected = kStored;
    expected[3].left = 557;
    expected[3].top = 199;
    EXPECT_EQ(sortedLines(saved), sortedLines(expected));
    EXPECT_EQ(install.readFile(install.backupFile()), formatDataFile(kStored));
}

TEST_F(SpineE2e, AMoveByTheWindowManagerIsSavedAsADragIs) {
    startAndWait();
    QString w = memo("^white$");
    const auto savedAt = [&](QPoint at) {
        for (const MemoRecord& r : savedMemos()) {
            if (r.text == kStored[3].text) {
                return QPoint(r.left, r.top) == at;
            }
        }
        return false;
    };
    // Alt and a drag: the window manager moves it, not the program. A move the window manager
    // makes while it still places the memo just shown is its placement, not the user's: the
    // move is made again until one counts.
    QPoint at = x.geometry(w).topLeft();
    ASSERT_TRUE(waitUntil([&] {
        const QPoint from = x.geometry(w).center();
        x.mouseMove(from);
        x.xdotool({QStringLiteral("keydown"), QStringLiteral("alt")});
        x.drag(from, from + QPoint(30, 20));
        x.xdotool({QStringLiteral("keyup"), QStringLiteral("alt")});
        if (!waitUntil([&] { return x.geometry(w).topLeft() == at + QPoint(30, 20); })) {
            return false;
        }
        at = x.geometry(w).topLeft();
        return waitUntil([&] { return savedAt(at); }, 5s);
    })) << "at "
        << at.x() << "," << at.y();
    // Nothing else saves it: it is on the disk, whatever ends the program.
    program.signal(SIGKILL);
    program.waitForExit();
    EXPECT_TRUE(savedAt(at));
}

TEST_F(SpineE2e, BottomRightBandGrowsAMemoByExactlyThePointerDistance) {
    startAndWait();
    QString w = memo("^first line two$");
    // The window is 100..239 x 90..139; its client area is inside the 1-pixel border.
    x.drag({237, 137}, {237 + 45, 137 + 30});
    ASSERT_TRUE(waitUntil([&] { return x.geometry(w) == QRect(100, 90, 185, 80); }))
        << x.geometry(w).width() << "x" << x.geometry(w).height();
    // The top-left band grows it towards the top left.
    x.drag({101, 91}, {101 - 20, 91 - 10});
    ASSERT_TRUE(waitUntil([&] { return x.geometry(w) == QRect(80, 80, 205, 90); }));

    auto saved = savedAfterTerm();
    auto expected = kStored;
    expected[0] = {80, 80, 205, 90, expected[0].text};
    EXPECT_EQ(sortedLines(saved), sortedLines(expected));
}

TEST_F(SpineE2e, ASecondStartExitsAtOnceAndShowsNothing) {
    startAndWait();
    int windows = x.findWindows(QStringLiteral(".")).size();
    TackletProcess second(x, install);
    ASSERT_TRUE(second.start());
    EXPECT_EQ(second.waitForExit(), 0);
    EXPECT_EQ(x.findWindows(QStringLiteral(".")).size(), windows);
    EXPECT_TRUE(program.running());
}

TEST_F(SpineE2e, AStartAfterACrashIsNotBlockedByTheLeftoverLock) {
    startAndWait();
    program.signal(SIGKILL);
    program.waitForExit();
    ASSERT_TRUE(waitUntil([&] { return x.findWindows(QStringLiteral("^white$")).isEmpty(); }));
    TackletProcess again(x, install);
    ASSERT_TRUE(again.start());
    EXPECT_TRUE(x.waitForWindow(QStringLiteral("^white$")));
    EXPECT_TRUE(again.running());
}

TEST_F(SpineE2e, HangupSavesAndQuits) {
    startAndWait();
    x.drag({150, 110}, {160, 130});
    ASSERT_TRUE(waitUntil(
        [&] { return x.geometry(memo("^first line two$")).topLeft() == QPoint(110, 110); }));
    program.signal(SIGHUP);
    EXPECT_EQ(program.waitForExit(), 0);
    auto saved = savedMemos();
    ASSERT_EQ(saved.size(), kStored.size());
    // The memo just dragged was raised, so it is written first.
    EXPECT_EQ(saved[0], (MemoRecord{110, 110, 140, 50, kStored[0].text}));
}

// More memos than the program shows as it makes them: the rest go to the window manager in
// batches, each once the one before is mapped. Every one must come, and a save must give back
// exactly what was stored; the memo of the last record is in front, so it is saved first.
TEST_F(SpineE2e, MoreMemosThanShownAtOnceAllAppearAndAreSavedBackFrontFirst) {
    std::vector<MemoRecord> stored;
    constexpr int kMany = 1120;
    for (int i = 0; i < kMany; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%dm%04d", i % 5 + 1, i);
        auto at = [](int v) { return static_cast<int16_t>(v); };
        stored.push_back(
            {at(i * 37 % 900), at(i * 53 % 700), at(90 + i % 40), at(30 + i % 20), text});
    }
    install.writeFile(install.dataFile(), formatDataFile(stored));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    // The memos and the icon; openbox takes over about a hundred windows a second here.
    EXPECT_TRUE(
        waitUntil([&] { return x.programWindows().size() == kMany + 1; }, std::chrono::minutes(5)))
        << x.programWindows().size() << " windows shown";
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    const std::vector<MemoRecord> saved = savedMemos();
    ASSERT_EQ(saved.size(), stored.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(formatRecord(saved[i]), formatRecord(stored[stored.size() - 1 - i]))
            << "record " << i;
    }
}

}  // namespace
}  // namespace tacklet::e2e
