#include <gtest/gtest.h>

#include "core/memo/hit_test.h"

namespace tacklet {
namespace {

TEST(HitTest, BandEdgesForTwoClientSizes) {
    // The bands stay 3 pixels deep at either size: the right one begins at x = 115 for width 118
    // and at x = 37 for width 40.
    for (auto [r, b] : {std::pair{118, 38}, std::pair{40, 15}}) {
        struct Case {
            int x, y;
            HitCode code;
        } cases[] = {
            {3, 0, HTTOP},
            {r - 4, 2, HTTOP},
            {2, 0, HTTOPLEFT},
            {0, 2, HTTOPLEFT},
            {r - 3, 0, HTTOPRIGHT},
            {r - 1, 2, HTTOPRIGHT},
            {3, b - 1, HTBOTTOM},
            {r - 4, b - 3, HTBOTTOM},
            {0, b - 3, HTBOTTOMLEFT},
            {2, b - 1, HTBOTTOMLEFT},
            {r - 3, b - 3, HTBOTTOMRIGHT},
            {r - 1, b - 1, HTBOTTOMRIGHT},
            {0, 3, HTLEFT},
            {2, b - 4, HTLEFT},
            {r - 3, 3, HTRIGHT},
            {r - 1, b - 4, HTRIGHT},
            {3, 3, HTCAPTION},
            {r - 4, b - 4, HTCAPTION},
            {r / 2, b / 2, HTCAPTION},
            // Outside the client area (the border) is body.
            {-1, -1, HTCAPTION},
            {r, b, HTCAPTION},
            {-1, 10, HTCAPTION},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(hitTest(c.x, c.y, r, b), c.code)
                << c.x << "," << c.y << " in " << r << "x" << b;
        }
    }
}

// A press a number of device pixels inside each corner and edge of a whole window: the border
// moves, the band resizes, further in moves again, as the classic 1-pixel border and 3-pixel
// band scale.
TEST(HitTest, TheBorderAndTheBandsScale) {
    struct Case {
        double scale;
        int inside;  // device pixels in from the window's edge
        bool resizes;
    } cases[] = {
        {1.0, 0, false}, {1.0, 1, true}, {1.0, 3, true},  {1.0, 4, false},
        {2.0, 1, false}, {2.0, 2, true}, {2.0, 7, true},  {2.0, 8, false},
        {1.5, 1, false}, {1.5, 2, true}, {1.5, 5, true},  {1.5, 6, false},
        {3.0, 2, false}, {3.0, 3, true}, {3.0, 11, true}, {3.0, 12, false},
    };
    for (const Case& c : cases) {
        // A 120 x 40 memo in the device's pixels at that scale.
        const int w = static_cast<int>(120 * c.scale);
        const int h = static_cast<int>(40 * c.scale);
        const int d = c.inside;
        struct Where {
            int x, y;
            HitCode code;
        } places[] = {
            {d, d, HTTOPLEFT},
            {w - 1 - d, d, HTTOPRIGHT},
            {d, h - 1 - d, HTBOTTOMLEFT},
            {w - 1 - d, h - 1 - d, HTBOTTOMRIGHT},
            {w / 2, d, HTTOP},
            {w / 2, h - 1 - d, HTBOTTOM},
            {d, h / 2, HTLEFT},
            {w - 1 - d, h / 2, HTRIGHT},
        };
        for (const Where& p : places) {
            EXPECT_EQ(windowHitTest(p.x, p.y, w, h, c.scale), c.resizes ? p.code : HTCAPTION)
                << "scale " << c.scale << ", " << p.x << "," << p.y << " in " << w << "x" << h;
        }
    }
}

TEST(HitTest, SizingEdgesFollowTheCode) {
    EXPECT_TRUE(sizingEdges(HTTOPLEFT).left && sizingEdges(HTTOPLEFT).top);
    EXPECT_FALSE(sizingEdges(HTTOPLEFT).right || sizingEdges(HTTOPLEFT).bottom);
    EXPECT_TRUE(sizingEdges(HTBOTTOMRIGHT).right && sizingEdges(HTBOTTOMRIGHT).bottom);
    EXPECT_TRUE(sizingEdges(HTTOPRIGHT).right && sizingEdges(HTTOPRIGHT).top);
    EXPECT_TRUE(sizingEdges(HTBOTTOMLEFT).left && sizingEdges(HTBOTTOMLEFT).bottom);
    // A code that names no border must set no edge at all.
    SizingEdges none = sizingEdges(HTCAPTION);
    EXPECT_FALSE(none.left || none.top || none.right || none.bottom);
}

}  // namespace
}  // namespace tacklet
