// Workspaces (virtual desktops) as the window manager numbers them, and what the program may do
// with a window that lies on one the user has left.
#pragma once

#include <cstdint>
#include <optional>

namespace tacklet {

// The number a window on every workspace carries.
inline constexpr std::uint32_t kEveryWorkspace = 0xFFFFFFFF;

// Whether a window the window manager made iconic is out of sight only because the user went to
// another workspace: it is on one workspace, and either that is not the one shown or the window
// manager did not mark it hidden (_NET_WM_STATE_HIDDEN), which it does for a window it minimises
// and never for one it puts away with its workspace. The mark settles it while a window manager
// is in the middle of a change of workspace: fluxbox makes the windows iconic before it says
// which workspace is shown. Bringing such a window back would take the user back with it. Where
// the window's workspace is unknown (a window manager without workspaces) it is not.
bool hiddenWithItsWorkspace(std::optional<std::uint32_t> windowWorkspace,
                            std::optional<std::uint32_t> shownWorkspace, bool markedHidden);

}  // namespace tacklet
