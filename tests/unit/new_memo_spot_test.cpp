// A new memo that the window manager put exactly where another memo is moves on, a step down
// and right at a time, and back into the screen's work area where a step would leave it.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "core/memo/new_memo_spot.h"

namespace tacklet {
namespace {

constexpr int s = kCascadeStep;
// A work area that does not start at the screen's corner: a panel on the left and at the top.
const ScreenRect kArea{100, 50, 400, 300};

struct SpotCase {
    const char* name;
    ScreenRect found;
    std::vector<ScreenRect> others;
    ScreenRect area;
    std::size_t tries;
    ScreenRect placed;
};

void PrintTo(const SpotCase& c, std::ostream* out) {
    *out << c.name;
}

class NewMemoSpot : public ::testing::TestWithParam<SpotCase> {};

TEST_P(NewMemoSpot, ANewMemoLiesOnNoOtherMemo) {
    const SpotCase& c = GetParam();
    EXPECT_EQ(spotApart(c.found, c.others, c.area, c.tries), c.placed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewMemoSpot,
    ::testing::Values(
        SpotCase{"AFreeSpotIsKept",
                 {200, 100, 60, 30},
                 {{300, 200, 60, 30}},
                 kArea,
                 5,
                 {200, 100, 60, 30}},
        // Only the top left counts: a memo of another size there is in the way, one a pixel
        // aside is not.
        SpotCase{"OnAnotherOfAnotherSize",
                 {200, 100, 60, 30},
                 {{200, 100, 90, 50}},
                 kArea,
                 5,
                 {200 + s, 100 + s, 60, 30}},
        SpotCase{
            "APixelAside", {200, 100, 60, 30}, {{201, 100, 60, 30}}, kArea, 5, {200, 100, 60, 30}},
        // Every new window at one spot: the fourth goes past the three before it, in any order.
        SpotCase{
            "OnAPile",
            {200, 100, 60, 30},
            {{200 + 2 * s, 100 + 2 * s, 60, 30}, {200, 100, 60, 30}, {200 + s, 100 + s, 60, 30}},
            kArea,
            5,
            {200 + 3 * s, 100 + 3 * s, 60, 30}},
        // Past the right or the bottom edge of the work area: from its top left again, as far
        // on as the steps taken.
        SpotCase{"AtTheRightEdge",
                 {430, 100, 60, 30},
                 {{430, 100, 60, 30}},
                 kArea,
                 5,
                 {100, 50, 60, 30}},
        SpotCase{"AtTheBottomEdgeAfterASecondStep",
                 {200, 280, 60, 30},
                 {{200, 280, 60, 30}, {200 + s, 280 + s, 60, 30}},
                 kArea,
                 5,
                 {100 + s, 50 + s, 60, 30}},
        SpotCase{"JustInside",
                 {200 - s, 320 - s, 60, 30},
                 {{200 - s, 320 - s, 60, 30}},
                 kArea,
                 5,
                 {200, 320, 60, 30}},
        SpotCase{"OnAMemoAtTheTopLeftOnceBack",
                 {430, 100, 60, 30},
                 {{430, 100, 60, 30}, {100, 50, 60, 30}},
                 kArea,
                 5,
                 {100 + s, 50 + s, 60, 30}},
        // Without a work area nothing is left: it goes on down and right.
        SpotCase{
            "NoArea", {430, 320, 60, 30}, {{430, 320, 60, 30}}, {}, 5, {430 + s, 320 + s, 60, 30}},
        // It gives up after as many steps as it is given and one: there may be no spot left.
        SpotCase{
            "NoSpotLeft",
            {200, 100, 60, 30},
            {{200, 100, 60, 30}, {200 + s, 100 + s, 60, 30}, {200 + 2 * s, 100 + 2 * s, 60, 30}},
            kArea,
            1,
            {200 + 2 * s, 100 + 2 * s, 60, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tacklet
