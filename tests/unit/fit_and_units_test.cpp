/*
 * Checks the pixel arithmetic behind window sizes and positions: fitting a memo to its text,
 * scaling dialog template rectangles, deriving base units from a font's width, and centring. The
 * fit cases measure text through FakeMeasurer, so the expected sizes can be worked out by hand
 * without a font. The tests share no state, and each compares fixed inputs with exact results.
 */
#include <gtest/gtest.h>

#include "core/memo/fit.h"
#include "core/platform/dialog_units.h"

namespace tacklet {
namespace {

// Every byte is 7 pixels wide, every line 15 high.
class FakeMeasurer : public LineMeasurer {
  public:
    int width(std::string_view line) const override { return 7 * static_cast<int>(line.size()); }
    int height(std::string_view) const override { return 15; }
};

TEST(Fit, SizeFollowsTheWidestLineAndTheLineCount) {
    FakeMeasurer m;
    struct Case {
        const char* name;
        // The first byte is the colour code and is not measured: "1abc" counts three bytes, 3 * 7
        // + 4 = 25 wide and 15 + 4 = 19 high.
        std::string windowText;
        std::optional<FitSize> size;
    } cases[] = {
        {"one line", "1abc", FitSize{3 * 7 + 4, 15 + 4}},
        {"widest last", "2a\r\nbb\r\ncccccc", FitSize{6 * 7 + 4, 3 * 15 + 4}},
        {"widest first", "2aaaa\r\nb", FitSize{4 * 7 + 4, 2 * 15 + 4}},
        {"trailing line break", "1ab\r\n", FitSize{2 * 7 + 4, 2 * 15 + 4}},
        {"lone LF is no break", "1ab\ncd", FitSize{5 * 7 + 4, 15 + 4}},
        {"only a colour code", "1", std::nullopt},
        {"nothing at all", "", std::nullopt},
        {"only a line break", "3\r\n", FitSize{4, 2 * 15 + 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fitSize(c.windowText, m), c.size) << c.name;
    }
}

TEST(DialogUnits, TemplateRectanglesScaleWithTheBaseUnits) {
    struct Case {
        BaseUnits units;
        int x, y, cx, cy;
        PixelRect pixels;
    } cases[] = {
        {{8, 16}, 151, 32, 50, 14, {302, 64, 100, 28}},
        {{6, 14}, 151, 32, 50, 14, {227, 56, 75, 25}},  // 226.5 and 24.5 round up
        {{7, 13}, 13, 15, 125, 85, {23, 24, 219, 138}},
        {{6, 14}, 0, 0, 210, 108, {0, 0, 315, 189}},
    };
    for (const auto& c : cases) {
        // x and cx scale by a quarter of the horizontal unit, y and cy by an eighth of the
        // vertical one, to the nearest pixel: 15 * 13 / 8 = 24.375 gives 24.
        EXPECT_EQ(dialogRectToPixels(c.x, c.y, c.cx, c.cy, c.units), c.pixels);
    }
    // The average width rounds as the classic system does: (width / 26 + 1) / 2.
    EXPECT_EQ(baseUnitsFor(52 * 7, 16).x, 7);
    EXPECT_EQ(baseUnitsFor(330, 16).x, 6);  // 330 / 26 = 12
    EXPECT_EQ(baseUnitsFor(338, 16).x, 7);  // 338 / 26 = 13
}

TEST(Centring, TruncatesTowardsZero) {
    EXPECT_EQ(centredOrigin(1024, 768, 300, 200), (Origin{362, 284}));
    // Odd differences drop the half: (1024 - 301) / 2 = 361.5 gives 361. Below zero, rounding down
    // would give -31 where -30 is expected.
    EXPECT_EQ(centredOrigin(1024, 768, 301, 201), (Origin{361, 283}));
    // Larger than the screen: negative, truncated towards zero.
    EXPECT_EQ(centredOrigin(640, 480, 701, 501), (Origin{-30, -10}));
}

}  // namespace
}  // namespace tacklet
