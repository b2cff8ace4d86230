// Which window system the program's windows live in, asked once at start, and the services
// that only an X server offers. Where the window system changes what a window can do, this is
// the one place that knows: nothing else asks Qt for the platform or takes its X connection.
#pragma once

#include <string>

#include "ui/platform/server_picture.h"
#include "ui/platform/window_ownership.h"
#include "ui/platform/window_position.h"

class QWidget;
struct xcb_connection_t;

namespace tacklet {

enum class WindowSystemKind {
    // An X server of its own: the window manager places windows and the program may move them.
    X11,
    // X11 served by a Wayland compositor's XWayland: the compositor places the windows, and
    // moves them only itself.
    XWayland,
    // Qt's own Wayland platform: the compositor places and moves every window and never says
    // where.
    Wayland,
    // Anything else, as the offscreen platform of the tests: no X11 services.
    Other,
};

class WindowSystem {
  public:
    // Asks the application which window system it runs on: made once, after the
    // QGuiApplication and before any window.
    WindowSystem();
    ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    WindowSystemKind kind() const { return kind_; }
    // Whether moving and resizing a window is the compositor's to do.
    bool compositorMovesWindows() const {
        return kind_ == WindowSystemKind::Wayland || kind_ == WindowSystemKind::XWayland;
    }
    // Whether the window system says where windows are: Wayland never does.
    bool positionsReported() const { return kind_ != WindowSystemKind::Wayland; }
    // Qt's connection to the X server; none off X11.
    xcb_connection_t* x11Connection() const { return connection_; }

    // Keeps the true positions of frameless top-level windows (X11 and XWayland).
    WindowPositionKeeper& positionKeeper() { return positionKeeper_; }
    // Keeps the memos out of taskbars and pagers (X11 and XWayland).
    WindowOwnership& ownership() { return ownership_; }
    // Where the X server keeps the memos' pictures (X11 only).
    ServerPictures& pictures() { return pictures_; }

    // `window`, not shown yet, is the launch `id`'s window, and the launch ends once it is
    // shown. Nothing off X11.
    void showAsLaunch(QWidget& window, const std::string& id);
    // The launch `id` ends with no window of its own.
    void endLaunch(const std::string& id);

  private:
    WindowSystemKind kind_;
    xcb_connection_t* connection_;
    WindowPositionKeeper positionKeeper_;
    WindowOwnership ownership_;
    ServerPictures pictures_;
};

}  // namespace tacklet
