#include "ui/platform/window_ownership.h"

#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tacklet {

Qt::WindowFlags WindowOwnership::flags() {
    return Qt::Window | Qt::FramelessWindowHint;
}

void WindowOwnership::mark(QWidget& window) {
    xcb_connection_t* connection = connection_;
    if (connection == nullptr || window.windowHandle() == nullptr) {
        return;
    }
    if (!atomsKnown_) {
        // All three asked for before any answer is awaited: one round trip.
        const char* names[] = {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
                               "_NET_WM_STATE_SKIP_PAGER"};
        xcb_intern_atom_cookie_t cookies[3];
        for (int i = 0; i < 3; ++i) {
            cookies[i] = xcb_intern_atom(
                connection, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
        }
        std::uint32_t* atoms[] = {&state_, &skipTaskbar_, &skipPager_};
        for (int i = 0; i < 3; ++i) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
            *atoms[i] = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
            std::free(reply);
        }
        atomsKnown_ = true;
    }
    // Set while the window is still unmapped: Qt adds its own states to these when it shows it.
    const xcb_atom_t states[] = {skipTaskbar_, skipPager_};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window.winId()), state_, XCB_ATOM_ATOM, 32, 2,
                        states);
}

}  // namespace tacklet
