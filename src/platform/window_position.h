// Where top-level windows really are on the screen.
//
// On X11 Qt's own idea of a window's position can go stale while the window manager takes a
// newly shown window over: it may report the window at 0,0 of its frame and never hear of the
// frame's real place. Saving, arranging, fitting and dragging therefore ask the X server.
#pragma once

#include <QPoint>

#include <optional>
#include <vector>

class QWidget;

namespace tacklet {

// One position per window, in the same order; nothing where the window system cannot tell
// (not X11, or no native window yet).
std::vector<std::optional<QPoint>> serverPositions(const std::vector<QWidget*>& windows);

// Makes Qt's geometry of each window agree with the server's.
void syncPositionsWithServer(const std::vector<QWidget*>& windows);

}  // namespace tacklet
