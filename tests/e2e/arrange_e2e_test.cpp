#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <csignal>
#include <map>
#include <numeric>

#include "core/store/data_file.h"
#include "harness.h"

namespace tacklet::e2e {
namespace {

// 30 memos of mixed sizes, some sharing a top edge, the first as high as the screen; narrow
// enough that every column keeps most of itself on the screen: the window manager keeps a
// part of every window on the screen, whatever the program asks.
const std::vector<MemoRecord> kMemos{
    {400, 0, 50, 768, "1m01"},    {150, 30, 100, 80, "2m02"},   {300, 30, 165, 40, "3m03"},
    {520, 45, 75, 150, "4m04"},   {640, 60, 205, 60, "5m05"},   {200, 60, 55, 220, "1m06"},
    {760, 90, 115, 100, "2m07"},  {180, 120, 80, 30, "3m08"},   {850, 120, 130, 300, "4m09"},
    {330, 150, 40, 120, "5m10"},  {470, 150, 150, 90, "1m11"},  {610, 150, 90, 70, "2m12"},
    {720, 200, 190, 50, "3m13"},  {150, 240, 65, 260, "4m14"},  {280, 260, 105, 45, "5m15"},
    {420, 260, 50, 180, "1m16"},  {560, 300, 170, 110, "2m17"}, {790, 330, 80, 35, "3m18"},
    {900, 330, 80, 140, "4m19"},  {170, 380, 125, 95, "5m20"},  {340, 400, 60, 200, "1m21"},
    {450, 420, 155, 55, "2m22"},  {660, 450, 100, 160, "3m23"}, {800, 480, 70, 75, "4m24"},
    {200, 500, 195, 130, "5m25"}, {470, 520, 45, 90, "1m26"},   {560, 560, 140, 65, "2m27"},
    {760, 580, 80, 120, "3m28"},  {880, 600, 105, 40, "4m29"},  {300, 600, 55, 150, "5m30"},
};

std::vector<std::string> lines(const std::vector<MemoRecord>& records) {
    std::vector<std::string> out;
    for (const MemoRecord& r : records) {
        out.push_back(formatRecord(r));
    }
    return out;
}

std::vector<std::string> sortedLines(const std::vector<MemoRecord>& records) {
    std::vector<std::string> out = lines(records);
    std::sort(out.begin(), out.end());
    return out;
}

// Where Arrange must put the memos, worked out here on its own terms rather than with the
// program's code: the memos ordered by the same exchange sort, cut into columns (a memo that
// would reach the bottom edge opens the next one; in the right-hand modes a memo that finds its
// column empty stays in it), then the columns placed side by side.
std::vector<QPoint> expectedPositions(const std::vector<MemoRecord>& frontFirst, int alignPos,
                                      QSize screen) {
    std::vector<std::size_t> sorted(frontFirst.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    for (std::size_t m = 0; m + 1 < sorted.size(); ++m) {
        for (std::size_t i = m + 1; i < sorted.size(); ++i) {
            if (frontFirst[sorted[i]].top < frontFirst[sorted[m]].top) {
                std::swap(sorted[i], sorted[m]);
            }
        }
    }
    std::vector<std::vector<std::size_t>> columns(1);
    int bottom = 10;
    for (std::size_t k : sorted) {
        bool emptyColumnTakesIt = alignPos != 1013 && columns.back().empty();
        if (bottom + frontFirst[k].height >= screen.height() && !emptyColumnTakesIt) {
            columns.emplace_back();
            bottom = 10;
        }
        columns.back().push_back(k);
        bottom += frontFirst[k].height + 10;
    }
    std::vector<QPoint> at(frontFirst.size());
    int edge = alignPos == 1013 ? 10 : screen.width() - 10;
    for (const auto& column : columns) {
        int widest = 0;
        for (std::size_t k : column) {
            widest = std::max<int>(widest, frontFirst[k].width);
        }
        int y = 10;
        for (std::size_t k : column) {
            int x = alignPos == 1013   ? edge
                    : alignPos == 1014 ? edge - widest
                                       : edge - frontFirst[k].width;
            at[k] = QPoint(x, y);
            y += frontFirst[k].height + 10;
        }
        edge += alignPos == 1013 ? widest + 10 : -(widest + 10);
    }
    return at;
}

class ArrangeE2e : public ProgramTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        install.writeFile(install.dataFile(), formatDataFile(kMemos));
        install.writeFile(QStringLiteral("config/tacklet/tacklet.ini"),
                          "[Tacklet]\r\nAlignPos=" + std::to_string(GetParam()) + "\r\n");
        ASSERT_NO_FATAL_FAILURE(startProgram());
        // One search for all: each search walks every window.
        QStringList found;
        ASSERT_TRUE(waitUntil([&] {
            found = x.findWindows(QStringLiteral("^m[0-9][0-9]$"));
            return found.size() == static_cast<qsizetype>(kMemos.size());
        })) << found.size()
            << " memos";
        for (const QString& w : found) {
            memoWindows[x.title(w).toStdString()] = w;
        }
        ASSERT_EQ(memoWindows.size(), kMemos.size());
    }

    void choose(const char* key) {
        ::testing::AssertionResult chosen = chooseFromMenu(QString::fromLatin1(key));
        if (!chosen) {
            failed("menu");
        }
        ASSERT_TRUE(chosen);
    }

    void failed(const char* what) {
        x.screenshot(QStringLiteral(TACKLET_SHOTS "/arrange-%1-failed-%2.png")
                         .arg(GetParam())
                         .arg(QLatin1String(what)));
    }

    std::map<std::string, QString> memoWindows;  // by title
};

TEST_P(ArrangeE2e, ArrangeFromTheMenuLinesUpThirtyMemos) {
    const int alignPos = GetParam();
    QStringList size = x.run(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")})
                           .out.split(QLatin1Char(' '));
    ASSERT_EQ(size.size(), 2);
    const QSize screen(size[0].toInt(), size[1].toInt());

    // The stacking order the program holds, as it saves it: front first.
    ASSERT_NO_FATAL_FAILURE(choose("v"));
    // The old file becomes the backup before the new one takes its name.
    ASSERT_TRUE(waitUntil([&] {
        return QFile::exists(install.backupFile()) && savedMemos().size() == kMemos.size();
    }));
    const std::vector<MemoRecord> before = savedMemos();
    ASSERT_EQ(sortedLines(before), sortedLines(kMemos)) << "the memos are not as stored";

    const std::vector<QPoint> expected = expectedPositions(before, alignPos, screen);
    std::vector<QString> windows;
    for (const MemoRecord& r : before) {
        windows.push_back(memoWindows[r.text.substr(1)]);
    }
    ASSERT_NO_FATAL_FAILURE(choose("l"));
    auto where = [&](std::size_t i) { return x.geometry(windows[i]).topLeft(); };
    bool arrived = waitUntil([&] {
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (where(i) != expected[i]) {
                return false;
            }
        }
        return true;
    });
    std::string misplaced;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (where(i) != expected[i]) {
            misplaced += before[i].text + " at " + std::to_string(where(i).x()) + "," +
                         std::to_string(where(i).y()) + ", not " + std::to_string(expected[i].x()) +
                         "," + std::to_string(expected[i].y()) + "\n";
        }
    }
    if (!arrived) {
        failed("misplaced");
    }
    ASSERT_TRUE(arrived) << misplaced;
    x.screenshot(QStringLiteral(TACKLET_SHOTS "/arrange-%1.png").arg(alignPos));

    program.signal(SIGTERM);
    ASSERT_EQ(program.waitForExit(), 0);
    // Same order, same sizes, new places.
    std::vector<MemoRecord> want = before;
    for (std::size_t i = 0; i < want.size(); ++i) {
        want[i].left = static_cast<std::int16_t>(expected[i].x());
        want[i].top = static_cast<std::int16_t>(expected[i].y());
    }
    EXPECT_EQ(lines(savedMemos()), lines(want));
}

INSTANTIATE_TEST_SUITE_P(Modes, ArrangeE2e, ::testing::Values(1013, 1014, 1015),
                         [](const auto& info) {
                             switch (info.param) {
                                 case 1013:
                                     return std::string("LeftTop");
                                 case 1014:
                                     return std::string("RightTopLeftAligned");
                                 default:
                                     return std::string("RightTopRightAligned");
                             }
                         });

}  // namespace
}  // namespace tacklet::e2e
