// At a scale factor the memo's border and its resize bands grow with it, as they are drawn: at 2x
// the outer two device pixels are border (a press there moves the memo), the next six the band
// (a press there resizes it), as one pixel and three are at 1x.
#include <gtest/gtest.h>

#include <ostream>

#include "harness.h"

namespace tacklet::e2e {
namespace {

struct Press {
    const char* name;
    int factor;  // QT_SCALE_FACTOR
    int inside;  // device pixels in from the top left corner
    bool resizes;
};

void PrintTo(const Press& p, std::ostream* out) {
    *out << p.name;
}

class ResizeBandE2e : public ProgramTest, public ::testing::WithParamInterface<Press> {};

TEST_P(ResizeBandE2e, APressNearTheCornerResizesOnTheBandAndMovesElsewhere) {
    const Press& p = GetParam();
    const std::vector<MemoRecord> stored{{100, 100, 120, 40, "1memo"}};
    install.writeFile(install.dataFile(), formatDataFile(stored));
    QProcessEnvironment env = install.environment(x);
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(p.factor));
    ASSERT_TRUE(program.start(env));
    auto memo = x.waitForWindow(QStringLiteral("^memo$"));
    ASSERT_TRUE(memo);
    // On the screen, in the device's pixels, `factor` times the stored rectangle.
    const QRect before(100 * p.factor, 100 * p.factor, 120 * p.factor, 40 * p.factor);
    ASSERT_TRUE(waitUntil([&] { return x.geometry(*memo) == before; }));
    const QPoint from = before.topLeft() + QPoint(p.inside, p.inside);
    x.drag(from, from + QPoint(20, 20));
    const QRect after = p.resizes ? before.adjusted(20, 20, 0, 0) : before.translated(20, 20);
    EXPECT_TRUE(waitUntil([&] { return x.geometry(*memo) == after; }))
        << x.geometry(*memo).x() << "," << x.geometry(*memo).y() << " " << x.geometry(*memo).width()
        << "x" << x.geometry(*memo).height();
}

INSTANTIATE_TEST_SUITE_P(Presses, ResizeBandE2e,
                         ::testing::Values(Press{"OnTheBorderAt1x", 1, 0, false},
                                           Press{"InTheBandAt1x", 1, 1, true},
                                           Press{"AtTheBandsInnerEdgeAt1x", 1, 3, true},
                                           Press{"PastTheBandAt1x", 1, 4, false},
                                           Press{"OnTheBordersInnerPixelAt2x", 2, 1, false},
                                           Press{"InTheBandAt2x", 2, 2, true},
                                           Press{"AtTheBandsInnerEdgeAt2x", 2, 7, true},
                                           Press{"PastTheBandAt2x", 2, 8, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tacklet::e2e
