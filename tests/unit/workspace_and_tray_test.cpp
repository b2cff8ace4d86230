#include <gtest/gtest.h>

#include "core/platform/tray_sight.h"
#include "core/platform/workspace.h"

namespace tacklet {
namespace {

TEST(Workspace, OnlyAWindowLeftOnAnotherWorkspaceIsHiddenWithIt) {
    const std::optional<std::uint32_t> unknown;
    const struct {
        std::optional<std::uint32_t> window;
        std::optional<std::uint32_t> shown;
        bool markedHidden;
        bool hidden;
    } cases[] = {
        {0, 2, false, true},  // the user went from workspace 1 to 3
        {0, 2, true, true},   // minimised there before
        {2, 2, true, false},  // minimised where the user is
        // fluxbox, going from workspace 3 to 1: iconic before the workspace shown changes
        {2, 2, false, true},
        {kEveryWorkspace, 2, true, false},  // on every workspace: minimised, whichever is shown
        {kEveryWorkspace, 2, false, false},
        {unknown, 2, true, false},  // not told yet where the window is, or no workspaces
        {unknown, 2, false, false},
        {0, unknown, true, false},  // the workspace shown not told
        {0, unknown, false, true},
        {unknown, unknown, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hiddenWithItsWorkspace(c.window, c.shown, c.markedHidden), c.hidden)
            << c.window.value_or(99) << " shown " << c.shown.value_or(99) << " marked "
            << c.markedHidden;
    }
}

TEST(TraySight, ATrayIsSeenWhereItsPanelIsMapped) {
    const struct {
        const char* tray;
        TrayWindowChain chain;  // owner first
        bool seen;
    } cases[] = {
        {"none", {}, false},
        {"a manager window of its own (trayer, icewm)", {false}, true},
        {"a tray window of its own, mapped", {true}, true},
        {"in a panel that is shown", {false, true}, true},
        // fluxbox: its empty tray area is unmapped inside the toolbar
        {"in an unmapped area of a panel that is shown", {false, false, true}, true},
        {"in a panel that is hidden", {false, false, false}, false},
        {"mapped, in a panel that is hidden", {true, true, false}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trayCanBeSeen(c.chain), c.seen) << c.tray;
    }
}

}  // namespace
}  // namespace tacklet
