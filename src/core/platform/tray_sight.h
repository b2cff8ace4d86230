// Whether the system tray that holds the tray selection can be seen. A tray's icons show only
// where the tray's own window does: a panel that is hidden (fluxbox with its toolbar turned off)
// still owns the selection, and an icon docked there is out of the user's reach.
#pragma once

#include <vector>

namespace tacklet {

// The selection owner's window and the windows it lies in, each as mapped or not: first the
// owner, last the one just below the root. Empty when nobody owns the selection.
using TrayWindowChain = std::vector<bool>;

// A tray is seen when the window it lies in, just below the root, is mapped. An owner that is
// itself just below the root is a tray's manager window, which is never mapped: such a tray
// shows its icons in windows of its own, and counts as seen.
bool trayCanBeSeen(const TrayWindowChain& chain);

}  // namespace tacklet
