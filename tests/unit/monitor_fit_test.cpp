// Where a memo is shown on the monitors there are: where it was stored while most of it lies on
// them clear of their panels, else wholly inside the nearest monitor's work area.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "core/memo/monitor_fit.h"

namespace tacklet {
namespace {

// Two 1920 x 1080 monitors side by side; a panel 30 high along the bottom of the left one.
const Monitor kLeft{{0, 0, 1920, 1080}, {0, 0, 1920, 1050}};
const Monitor kRight{{1920, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
// One to the left of the primary, above it by 200.
const Monitor kFarLeft{{-1280, -200, 1280, 1024}, {-1280, -200, 1280, 1024}};

struct FitCase {
    const char* name;
    std::vector<Monitor> monitors;
    ScreenRect stored;
    ScreenRect shown;
};

void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name;
}

class MonitorFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(MonitorFit, AMemoIsShownWhereMostOfItCanBeSeen) {
    const FitCase& c = GetParam();
    EXPECT_EQ(shownRect(c.stored, c.monitors), c.shown);
    // Where it is shown, it is mostly visible, and it stays there.
    EXPECT_TRUE(c.monitors.empty() || mostlyVisible(c.shown, c.monitors));
    EXPECT_EQ(shownRect(c.shown, c.monitors), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorFit,
    ::testing::Values(
        FitCase{"OnItsMonitor", {kLeft, kRight}, {300, 300, 160, 60}, {300, 300, 160, 60}},
        FitCase{"OnTheSecondMonitor", {kLeft, kRight}, {2500, 300, 160, 60}, {2500, 300, 160, 60}},
        FitCase{"HalfOnEachMonitor", {kLeft, kRight}, {1840, 300, 160, 60}, {1840, 300, 160, 60}},
        FitCase{"HalfUnderThePanel", {kLeft}, {900, 1030, 160, 40}, {900, 1030, 160, 40}},
        FitCase{"MostlyUnderThePanel", {kLeft}, {900, 1040, 160, 40}, {900, 1010, 160, 40}},
        FitCase{
            "MostlyOnTheScreenPastTheLeftEdge", {kLeft}, {-50, 200, 120, 40}, {-50, 200, 120, 40}},
        FitCase{"ExactlyHalfOnTheScreen", {kLeft}, {-60, 200, 120, 40}, {-60, 200, 120, 40}},
        FitCase{"LessThanHalfOnTheScreen", {kLeft}, {-100, 200, 120, 40}, {0, 200, 120, 40}},
        // The second monitor is gone: its memos come to the right edge of the first.
        FitCase{"OnAMonitorThatWent", {kLeft}, {2500, 300, 160, 60}, {1760, 300, 160, 60}},
        FitCase{"ASliverLeftOnTheScreen", {kLeft}, {1900, 300, 160, 60}, {1760, 300, 160, 60}},
        FitCase{"FarOffIntoTheCornerOfTheWorkArea",
                {kLeft},
                {5000, 5000, 120, 40},
                {1800, 1010, 120, 40}},
        FitCase{"BelowTheScreenAboveThePanel", {kLeft}, {300, 1070, 120, 40}, {300, 1010, 120, 40}},
        FitCase{
            "NearestOfTwoMonitors", {kLeft, kRight}, {5000, 300, 160, 60}, {3680, 300, 160, 60}},
        FitCase{
            "AboveBothOnTheNearerOne", {kLeft, kRight}, {2000, -500, 160, 60}, {2000, 0, 160, 60}},
        FitCase{"ToTheLeftOfThePrimary",
                {kLeft, kFarLeft},
                {-3000, -600, 160, 60},
                {-1280, -200, 160, 60}},
        FitCase{"LargerThanTheWorkArea", {kLeft}, {2000, 100, 2500, 1200}, {0, 0, 1920, 1050}},
        FitCase{"NoMonitorsKnown", {}, {5000, 5000, 120, 40}, {5000, 5000, 120, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tacklet
