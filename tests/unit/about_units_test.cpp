#include <gtest/gtest.h>

#include "core/dialogs/about_units.h"

namespace tacklet {
namespace {

// The two pictures: "Bmp1" 380 x 59 at 22,6 and "Bmp2" 130 x 50 at 85,91 (dialog units).
struct Case {
    const char* name;
    BaseUnits units;
    PixelPoint bmp1At, bmp2At;
    PixelSize bmp1Size, bmp2Size;
};

// Worked by hand: a = u*bx*10 mod 65536 >> 2, b = v*by*10 mod 65536 >> 3, pixels = tenths / 10,
// plus one for a remainder above 4; size = (by*65536 + bx) * length / 1179656.
const Case kCases[] = {
    // 1760/4 = 440; 1080/8 = 135 -> 13.5 -> 14; 6800/4 = 1700; 16380/8 = 2047 -> 204.7 -> 205.
    {"8/18 draws at their own size", {8, 18}, {44, 14}, {170, 205}, {380, 59}, {130, 50}},
    // 1320/4 = 330; 780/8 = 97 -> 10; 5100/4 = 1275 -> 128; 11830/8 = 1478 -> 148.
    // B = 851974: 323750120 / 1179656 = 274.4, 50266466 / .. = 42.6, 110756620 / .. = 93.9,
    // 42598700 / .. = 36.1.
    {"6/13", {6, 13}, {33, 10}, {128, 148}, {274, 42}, {93, 36}},
    // 1540/4 = 385 -> 39; 960/8 = 120; 5950/4 = 1487 -> 149; 14560/8 = 1820.
    // B = 1048583: 398461540 -> 337.8, 61866397 -> 52.4, 136315790 -> 115.6, 52429150 -> 44.4.
    {"7/16", {7, 16}, {39, 12}, {149, 182}, {337, 52}, {115, 44}},
    // 2200/4 = 550; 1200/8 = 150; 8500/4 = 2125 -> 213; 18200/8 = 2275 -> 228.
    // B = 1310730: 498077400 -> 422.2, 77333070 -> 65.6, 170394900 -> 144.4, 65536500 -> 55.6.
    {"10/20", {10, 20}, {55, 15}, {213, 228}, {422, 65}, {144, 55}},
    // 91*73*10 = 66430 wraps to 894; 894/8 = 111 -> 11 (unwrapped it would be 830).
    // 6*73*10 = 4380/8 = 547 -> 55; 25500/4 = 6375 -> 638; 6600/4 = 1650 -> 165.
    // B = 4784158: 1817980040 -> 1541.1, 282265322 -> 239.3, 621940540 -> 527.2,
    // 239207900 -> 202.8.
    {"16-bit wrap", {30, 73}, {165, 55}, {638, 11}, {1541, 239}, {527, 202}},
    // 91*91*10 = 82810 wraps to 17274 -> 2159 -> 216. B = 5963816: 5963816 * 380 = 2266250080
    // wraps to -2028717216 -> -1719.7 -> -1719, a width that cannot be drawn.
    // 8800/4 = 2200; 5460/8 = 682 -> 68; 34000/4 = 8500; 351865144 -> 298.3,
    // 775296080 -> 657.2, 298190800 -> 252.8.
    {"32-bit wrap", {40, 91}, {220, 68}, {850, 216}, {-1719, 298}, {657, 252}},
};

TEST(AboutUnits, PicturePositionsAndDrawnSizes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(aboutPointToPixels(22, 6, c.units), c.bmp1At);
        EXPECT_EQ(aboutPointToPixels(85, 91, c.units), c.bmp2At);
        EXPECT_EQ(aboutDrawnSize(380, 59, c.units), c.bmp1Size);
        EXPECT_EQ(aboutDrawnSize(130, 50, c.units), c.bmp2Size);
    }
}

}  // namespace
}  // namespace tacklet
