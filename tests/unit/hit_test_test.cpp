/*
 * Checks how a point in a memo window becomes a hit code, and how that code becomes the edges that
 * a resize moves. hitTest needs the point and the client size, while sizingEdges works from the
 * code alone. The table probes both ends of each band, so a band one pixel too wide or too narrow
 * fails.
 */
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
