// A memo's placement driven by what memos saw of real window managers: each trace is the
// events one memo was fed under that window manager (the program's placement log, with
// "QT_LOGGING_RULES=tacklet.placement.debug=true"; a configure repeated at once, as Qt tells of
// a move and a resize apart, is given once). At every event the policy must put the window
// where the trace says, and nowhere when it says nothing; it must ask where the window is just
// where the trace has the answer next; and at the end the record keeps what the user and the
// program did, whatever the window manager did.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "core/memo/memo_placement.h"

namespace tacklet {

void PrintTo(const ScreenRect& r, std::ostream* out) {
    *out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

namespace {

using enum PlacementEventKind;

constexpr bool kSizeOnly = true;

// One event as the memo saw it, and where the policy puts the window then: nowhere where `put`
// is empty.
struct Beat {
    PlacementEventKind kind;
    ScreenRect rect{};
    ScreenRect put{};
    bool sizeOnly = false;
    // The monitors from this event on, where they changed.
    std::vector<Monitor> monitors{};
};

const Monitor k1024{{0, 0, 1024, 768}, {0, 0, 1024, 768}};
// icewm's taskbar takes the bottom 26 pixels.
const Monitor k1024Taskbar{{0, 0, 1024, 768}, {0, 0, 1024, 742}};
// 1920 x 1080 shown by two monitors side by side, or by the left one alone.
const Monitor kLeftHalf{{0, 0, 960, 1080}, {0, 0, 960, 1080}};
const Monitor kRightHalf{{960, 0, 960, 1080}, {960, 0, 960, 1080}};

struct Trace {
    const char* name;
    bool newMemo;  // else made from its record
    ScreenRect start;
    std::vector<Beat> beats;
    ScreenRect record;  // what the record keeps at the end
    PlacementTraits traits{};
    std::vector<Monitor> monitors{k1024};
};

void PrintTo(const Trace& t, std::ostream* out) {
    *out << t.name;
}

class PlacementTraces : public ::testing::TestWithParam<Trace> {};

TEST_P(PlacementTraces, TheRecordKeepsWhatTheUserAndTheProgramDid) {
    const Trace& t = GetParam();
    MemoPlacement placement = t.newMemo ? MemoPlacement::newMemo(t.start, t.traits)
                                        : MemoPlacement::fromRecord(t.start, t.traits);
    std::vector<Monitor> monitors = t.monitors;
    for (std::size_t i = 0; i < t.beats.size(); ++i) {
        const Beat& beat = t.beats[i];
        if (!beat.monitors.empty()) {
            monitors = beat.monitors;
        }
        const ScreenRect before = placement.record();
        const PlacementStep step = placement.step({beat.kind, beat.rect}, monitors);
        const std::optional<ScreenRect> put =
            beat.put.width > 0 ? std::optional(beat.put) : std::nullopt;
        EXPECT_EQ(step.request, put) << "event " << i;
        if (put) {
            EXPECT_EQ(step.sizeOnly, beat.sizeOnly) << "event " << i;
        }
        const bool answered = i + 1 < t.beats.size() && t.beats[i + 1].kind == Found;
        EXPECT_EQ(step.askWhere, answered) << "event " << i;
        EXPECT_EQ(step.recordChanged, placement.record() != before) << "event " << i;
    }
    EXPECT_EQ(placement.record(), t.record);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(WindowManagers, PlacementTraces, ::testing::Values(
    // Past the left edge, it stays there: openbox leaves a window where it asks to be.
    Trace{"OpenboxLeavesAMemoPastTheEdge", false, {-50, 200, 120, 40}, {
            {Shown, {}, {-50, 200, 120, 40}},
            {Configured, {-50, 200, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {-50, 200, 120, 40}},
            {Hidden},
            {Shown, {}, {-50, 200, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {-50, 200, 120, 40}},
        }, {-50, 200, 120, 40}},
    // Far off the screen, it shows in the corner of the screen, and keeps its place.
    Trace{"OpenboxShowsAMemoFarOffOnTheScreen", false, {5000, 5000, 120, 40}, {
            {Shown, {}, {904, 728, 120, 40}},
            {Configured, {904, 728, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {904, 728, 120, 40}},
            {Hidden},
            {Shown, {}, {904, 728, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {904, 728, 120, 40}},
        }, {5000, 5000, 120, 40}},
    // Alt and a drag: openbox moves it, and tells of the end only.
    Trace{"OpenboxMoveThroughTheWindowManager", false, {300, 300, 120, 40}, {
            {Shown, {}, {300, 300, 120, 40}},
            {Configured, {300, 300, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {300, 300, 120, 40}},
            {Configured, {400, 350, 120, 40}},
            {SaveAsks},
            {Found, {400, 350, 120, 40}},
        }, {400, 350, 120, 40}},
    // The user drags it by its body: the program moves it, and keeps where it ends.
    Trace{"OpenboxTheUsersOwnDrag", false, {300, 300, 120, 40}, {
            {Shown, {}, {300, 300, 120, 40}},
            {Configured, {300, 300, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {300, 300, 120, 40}},
            {Configured, {310, 310, 120, 40}},
            {Configured, {320, 320, 120, 40}},
            {Configured, {330, 330, 120, 40}},
            {Configured, {340, 340, 120, 40}},
            {Dragged, {340, 340, 120, 40}},
            {SaveAsks},
            {Found, {340, 340, 120, 40}},
            {Hidden},
        }, {340, 340, 120, 40}},
    // The monitor it is on goes: openbox moves it to the edge of the one left (before the
    // program heard of the change), the program into that monitor; then the monitor is back.
    Trace{"OpenboxAMonitorGoesAndComesBack", false, {1500, 300, 160, 60}, {
            {Shown, {}, {1500, 300, 160, 60}},
            {Configured, {1500, 300, 160, 60}},
            {Appeared},
            {SettleEnded},
            {Found, {1500, 300, 160, 60}},
            {ScreensChanged},
            {Configured, {944, 300, 160, 60}},
            {ScreensChanged, {}, {800, 300, 160, 60}, false, {kLeftHalf}},
            {Configured, {800, 300, 160, 60}},
            {SettleEnded},
            {Found, {800, 300, 160, 60}},
            {ScreensChanged},
            {ScreensChanged, {}, {1500, 300, 160, 60}, false, {kLeftHalf, kRightHalf}},
            {Configured, {1500, 300, 160, 60}},
            {SettleEnded},
            {Found, {1500, 300, 160, 60}},
        }, {1500, 300, 160, 60}, {}, {kLeftHalf, kRightHalf}},
    // Where openbox finds room.
    Trace{"OpenboxPlacesANewMemo", true, {40, 40, 32, 18}, {
            {AskedSize, {0, 0, 35, 18}, {40, 40, 35, 18}, kSizeOnly},
            {Shown, {}, {40, 40, 35, 18}, kSizeOnly},
            {Configured, {40, 40, 35, 18}},
            {Configured, {13, 141, 35, 18}},
            {Appeared},
            {Found, {13, 141, 35, 18}},
            {SettleEnded},
            {Found, {13, 141, 35, 18}},
        }, {13, 141, 35, 18}},
    // fluxbox puts a window partly off the screen at its top left, after it appeared.
    Trace{"FluxboxPullsAMemoAtEachShow", false, {-50, 200, 120, 40}, {
            {Shown, {}, {-50, 200, 120, 40}},
            {Configured, {-50, 200, 120, 40}},
            {Appeared},
            {Configured, {0, 0, 120, 40}},
            {SettleEnded},
            {Found, {0, 0, 120, 40}},
            {Hidden},
            {Shown, {}, {-50, 200, 120, 40}},
            {Configured, {-50, 200, 120, 40}},
            {Appeared},
            {Configured, {0, 0, 120, 40}},
            {SettleEnded},
            {Found, {0, 0, 120, 40}},
        }, {-50, 200, 120, 40}},
    Trace{"FluxboxPlacesANewMemoAtTheTopLeft", true, {40, 40, 32, 18}, {
            {AskedSize, {0, 0, 35, 18}, {40, 40, 35, 18}, kSizeOnly},
            {Shown, {}, {40, 40, 35, 18}, kSizeOnly},
            {Configured, {40, 40, 35, 18}},
            {Appeared},
            {Found, {0, 0, 35, 18}},
            {Configured, {0, 0, 35, 18}},
            {SettleEnded},
            {Found, {0, 0, 35, 18}},
        }, {0, 0, 35, 18}},
    // Far off the screen, it shows above icewm's taskbar.
    Trace{"IcewmShowsAMemoFarOffAboveItsTaskbar", false, {5000, 5000, 120, 40}, {
            {Shown, {}, {904, 702, 120, 40}},
            {Configured, {904, 702, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {904, 702, 120, 40}},
            {Hidden},
            {Shown, {}, {904, 702, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {904, 702, 120, 40}},
        }, {5000, 5000, 120, 40}, {}, {k1024Taskbar}},
    // Recorded with the program before this policy, which asked for the memo's place as it hid
    // it: icewm answered by pulling the withdrawn window onto the screen.
    Trace{"IcewmPullsAMemoAsItHides", false, {-50, 200, 120, 40}, {
            {Shown, {}, {-50, 200, 120, 40}},
            {Configured, {-50, 200, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {-50, 200, 120, 40}},
            {Hidden},
            {Configured, {0, 200, 120, 40}},
            {Shown, {}, {-50, 200, 120, 40}},
        }, {-50, 200, 120, 40}, {}, {k1024Taskbar}},
    Trace{"IcewmPlacesANewMemoAtTheTopLeft", true, {40, 40, 32, 18}, {
            {AskedSize, {0, 0, 35, 18}, {40, 40, 35, 18}, kSizeOnly},
            {Shown, {}, {40, 40, 35, 18}, kSizeOnly},
            {Configured, {40, 40, 35, 18}},
            {Appeared},
            {Found, {0, 0, 35, 18}},
            {Configured, {0, 0, 35, 18}},
            {SettleEnded},
            {Found, {0, 0, 35, 18}},
        }, {0, 0, 35, 18}},
    // xfwm4 pulls a memo partly off the screen onto it as it maps it, the second time without
    // telling Qt.
    Trace{"Xfwm4PullsAMemoAtEachShow", false, {-50, 200, 120, 40}, {
            {Shown, {}, {-50, 200, 120, 40}},
            {Configured, {-50, 200, 120, 40}},
            {Configured, {0, 200, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {0, 200, 120, 40}},
            {Hidden},
            {Shown, {}, {-50, 200, 120, 40}},
            {Configured, {-50, 200, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {0, 200, 120, 40}},
            {Configured, {0, 200, 120, 40}},
        }, {-50, 200, 120, 40}},
    Trace{"MutterPullsAMemoAtEachShow", false, {-50, 200, 120, 40}, {
            {Shown, {}, {-50, 200, 120, 40}},
            {Configured, {-50, 200, 120, 40}},
            {Configured, {0, 200, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {0, 200, 120, 40}},
            {Hidden},
            {Shown, {}, {-50, 200, 120, 40}},
            {Configured, {-50, 200, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {0, 200, 120, 40}},
            {Configured, {0, 200, 120, 40}},
        }, {-50, 200, 120, 40}},
    // Super and a drag: mutter tells of every step.
    Trace{"MutterMoveThroughTheWindowManager", false, {300, 300, 120, 40}, {
            {Shown, {}, {300, 300, 120, 40}},
            {Configured, {300, 300, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {300, 300, 120, 40}},
            {Configured, {320, 310, 120, 40}},
            {Configured, {340, 320, 120, 40}},
            {Configured, {360, 330, 120, 40}},
            {Configured, {380, 340, 120, 40}},
            {Configured, {400, 350, 120, 40}},
            {SaveAsks},
            {Found, {400, 350, 120, 40}},
        }, {400, 350, 120, 40}},
    // KWin pulls the memo onto the screen only after it appeared, and on the second show has it
    // at 0,0 of its frame for a moment first.
    Trace{"KwinPullsAMemoLateAndAtZeroFirst", false, {-50, 200, 120, 40}, {
            {Shown, {}, {-50, 200, 120, 40}},
            {Configured, {-50, 200, 120, 40}},
            {Appeared},
            {Configured, {0, 200, 120, 40}},
            {SettleEnded},
            {Found, {0, 200, 120, 40}},
            {Hidden},
            {Shown, {}, {-50, 200, 120, 40}},
            {Configured, {-50, 200, 120, 40}},
            {Configured, {0, 0, 120, 40}},
            {Appeared},
            {Configured, {0, 200, 120, 40}},
            {SettleEnded},
            {Found, {0, 200, 120, 40}},
        }, {-50, 200, 120, 40}},
    // The new memo is at 0,0 of its frame as it appears; KWin centres it after that.
    Trace{"KwinPlacesANewMemoAfterItAppeared", true, {40, 40, 32, 18}, {
            {AskedSize, {0, 0, 35, 18}, {40, 40, 35, 18}, kSizeOnly},
            {Shown, {}, {40, 40, 35, 18}, kSizeOnly},
            {Configured, {40, 40, 35, 18}},
            {Appeared},
            {Found, {0, 0, 35, 18}},
            {Configured, {0, 0, 35, 18}},
            {Configured, {494, 375, 35, 18}},
            {SettleEnded},
            {Found, {494, 375, 35, 18}},
        }, {494, 375, 35, 18}},
    // marco leaves a frameless window unframed and pulls it onto the screen itself.
    Trace{"MarcoPullsAnUnframedMemoAtEachShow", false, {-50, 200, 120, 40}, {
            {Shown, {}, {-50, 200, 120, 40}},
            {Configured, {-50, 200, 120, 40}},
            {Configured, {0, 200, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {0, 200, 120, 40}},
            {Hidden},
            {Shown, {}, {-50, 200, 120, 40}},
            {Configured, {-50, 200, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {0, 200, 120, 40}},
            {Configured, {0, 200, 120, 40}},
        }, {-50, 200, 120, 40}},
    Trace{"MarcoMoveThroughTheWindowManager", false, {300, 300, 120, 40}, {
            {Shown, {}, {300, 300, 120, 40}},
            {Configured, {300, 300, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {300, 300, 120, 40}},
            {Configured, {320, 310, 120, 40}},
            {Configured, {340, 320, 120, 40}},
            {Configured, {360, 330, 120, 40}},
            {Configured, {380, 340, 120, 40}},
            {Configured, {400, 350, 120, 40}},
            {SaveAsks},
            {Found, {400, 350, 120, 40}},
        }, {400, 350, 120, 40}},
    // i3 floats the pinned memo, but 2 and 18 pixels off where it asked and at least 50 high;
    // asked again once it has it, it puts it there.
    Trace{"I3FloatsAMemoOffWhereItAskedAndIsAskedAgain", false, {300, 300, 120, 40}, {
            {Shown, {}, {300, 300, 120, 40}},
            {Configured, {300, 300, 120, 40}},
            {Configured, {300, 300, 120, 50}, {300, 300, 120, 40}},
            {Appeared},
            {Configured, {302, 318, 120, 50}},
            {Configured, {302, 318, 120, 40}},
            {Configured, {300, 300, 120, 40}},
            {SettleEnded},
            {Found, {300, 300, 120, 40}},
            {Hidden},
            {Shown, {}, {300, 300, 120, 40}},
            {Appeared},
            {Configured, {300, 300, 120, 50}, {300, 300, 120, 40}},
            {Configured, {302, 318, 120, 50}},
            {Configured, {302, 318, 120, 40}},
            {Configured, {300, 300, 120, 40}},
            {SettleEnded},
            {Found, {300, 300, 120, 40}},
        }, {300, 300, 120, 40}, {true, true}},
    // i3 centres a new floating window at least 75 x 50: its place is i3's, its size is asked
    // again.
    Trace{"I3CentresANewMemo", true, {40, 40, 32, 18}, {
            {AskedSize, {0, 0, 35, 18}, {40, 40, 35, 18}, kSizeOnly},
            {Shown, {}, {40, 40, 35, 18}, kSizeOnly},
            {Configured, {40, 40, 35, 18}},
            {Configured, {40, 40, 75, 50}, {40, 40, 35, 18}, kSizeOnly},
            {Configured, {475, 367, 75, 50}},
            {Appeared},
            {Found, {475, 367, 75, 50}},
            {Configured, {475, 367, 35, 18}},
            {SettleEnded},
            {Found, {475, 367, 35, 18}},
        }, {475, 367, 35, 18}, {true, true}},
    // weston's XWayland puts the memo where it asks this time.
    Trace{"WestonXWaylandShowsAMemoFarOffOnTheScreen", false, {5000, 5000, 120, 40}, {
            {Shown, {}, {904, 728, 120, 40}},
            {Configured, {904, 728, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {904, 728, 120, 40}},
            {Hidden},
            {Shown, {}, {904, 728, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Found, {904, 728, 120, 40}},
            {Hidden},
        }, {5000, 5000, 120, 40}},
    // The tests' late placer moves a window 150 ms after it maps it, and 8 s later again, as a
    // user's move through it would.
    Trace{"LatePlacerPlacesLateAndTheUserMovesLater", false, {300, 300, 120, 40}, {
            {Shown, {}, {300, 300, 120, 40}},
            {Configured, {300, 300, 120, 40}},
            {Appeared},
            {Configured, {337, 323, 120, 40}},
            {SettleEnded},
            {Found, {337, 323, 120, 40}},
            {Configured, {357, 333, 120, 40}},
            {SaveAsks},
            {Found, {357, 333, 120, 40}},
        }, {357, 333, 120, 40}},
    Trace{"LatePlacerPlacesANewMemoAfterItAppeared", true, {40, 40, 32, 18}, {
            {AskedSize, {0, 0, 35, 18}, {40, 40, 35, 18}, kSizeOnly},
            {Shown, {}, {40, 40, 35, 18}, kSizeOnly},
            {Configured, {40, 40, 35, 18}},
            {Appeared},
            {Found, {0, 0, 35, 18}},
            {Configured, {0, 0, 35, 18}},
            {Configured, {37, 23, 35, 18}},
            {SettleEnded},
            {Found, {37, 23, 35, 18}},
        }, {37, 23, 35, 18}},
    // sway on Wayland, the memo not pinned to float: tiled at 201 x 741, at a place Qt never
    // hears of. Nothing of it is kept.
    Trace{"SwayOnWaylandTilesAMemo", false, {5000, 5000, 120, 40}, {
            {Shown, {}, {904, 728, 120, 40}},
            {Configured, {904, 728, 120, 40}},
            {Configured, {0, 0, 120, 40}},
            {Appeared},
            {Configured, {0, 0, 201, 741}},
            {SettleEnded},
            {Hidden},
            {Shown, {}, {904, 728, 120, 40}},
            {Configured, {904, 728, 120, 40}},
            {Appeared},
            {Configured, {904, 728, 201, 741}},
            {SettleEnded},
            {Hidden},
        }, {5000, 5000, 120, 40}, {false, false}},
    // Pinned, it floats in the middle, where Qt hears 0,0.
    Trace{"SwayOnWaylandFloatsAMemo", false, {-50, 200, 120, 40}, {
            {Shown, {}, {-50, 200, 120, 40}},
            {Configured, {-50, 200, 120, 40}},
            {Configured, {0, 0, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Hidden},
            {Shown, {}, {-50, 200, 120, 40}},
            {Configured, {-50, 200, 120, 40}},
            {Appeared},
            {SettleEnded},
            {Hidden},
        }, {-50, 200, 120, 40}, {false, false}}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace tacklet
