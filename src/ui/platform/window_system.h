// Which window system the program's windows live in, where that changes what a window can do.
#pragma once

namespace tacklet {

// Qt's own Wayland platform: the compositor places and moves every window and never says where.
bool onWayland();
// X11 served by a Wayland compositor's XWayland: the compositor places the windows, and moves
// them only itself.
bool onXWayland();
// Whether moving and resizing a window is the compositor's to do.
inline bool compositorMovesWindows() {
    return onWayland() || onXWayland();
}

}  // namespace tacklet
