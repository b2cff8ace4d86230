// Which window system the program's windows live in, asked once at start, and the services
// that only an X server offers. Where the window system changes what a window can do, this is
// the one place that knows: nothing else asks Qt for the platform or takes its X connection.
#pragma once

#include <QString>

#include <string>

#include "core/memo/memo_placement.h"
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

// How long the program gives window managers, where no event says they are done. Tests give
// shorter ones.
struct WindowManagerTimings {
    // How long after a memo appeared (or the program moved it, or the monitors changed) what
    // the window manager does to it still counts as placing it: some place a window only after
    // the X server first showed it, and a move much later is the user's through the window
    // manager.
    int placementSettleMs = 2000;
    // How often the tray is asked whether it has given the icon its place, and how many times.
    int trayPlaceCheckMs = 100;
    int trayPlaceChecks = 50;
};

class WindowSystem {
  public:
    // Asks the application which window system it runs on: made once, after the
    // QGuiApplication and before any window.
    explicit WindowSystem(WindowManagerTimings timings = {});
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
    const WindowManagerTimings& timings() const { return timings_; }

    // The window manager's name as it gives it (X11), or the Wayland compositor's as the
    // session names it; empty where neither says. Asked once, at start.
    const QString& windowManagerName() const { return windowManagerName_; }
    // Whether the window manager tiles the windows it does not float (i3, sway).
    bool tilesWindows() const { return tiles_; }
    // What a memo's placement depends on here (core/memo/memo_placement).
    PlacementTraits placementTraits() const;
    // Each time `window` is shown, a window manager that tiles is asked to float it: it floats
    // a window of one fixed size, which the window is until the window manager has it. Nothing
    // elsewhere: a utility window type would float it too, but KWin hides utility windows
    // while another program is active. With `keepPlace`, the window is put again where it was
    // as it was shown once the window manager has it; a memo's placement asks again itself.
    void keepFloating(QWidget& window, bool keepPlace = false);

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
    WindowManagerTimings timings_;
    WindowSystemKind kind_;
    xcb_connection_t* connection_;
    QString windowManagerName_;
    bool tiles_ = false;
    WindowPositionKeeper positionKeeper_;
    WindowOwnership ownership_;
    ServerPictures pictures_;
};

}  // namespace tacklet
