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
        bool hidden;
    } cases[] = {
        {0, 2, true},                 // the user went from workspace 1 to 3
        {2, 2, false},                // minimised where the user is
        {kEveryWorkspace, 2, false},  // on every workspace: minimised, whichever is shown
        {unknown, 2, false},          // not told yet where the window is
        {0, unknown, false},          // a window manager without workspaces
        {unknown, unknown, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hiddenWithItsWorkspace(c.window, c.shown), c.hidden)
            << c.window.value_or(99) << " shown " << c.shown.value_or(99);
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
