/*
 * Asks the X server where windows are and brings Qt's stored positions into line with the answers.
 * serverPositions() translates each window's 0,0 into root coordinates and leaves an entry empty
 * where it gets no answer; syncPositionsWithServer() then moves just the windows whose position
 * differs.
 */
#include "platform/window_position.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>
#include <cstdlib>

namespace tacklet {

// The pointers must not be null. Each early return still gives one empty entry per window, so
// callers can index the result by window.
std::vector<std::optional<QPoint>> serverPositions(const std::vector<QWidget*>& windows) {
    std::vector<std::optional<QPoint>> positions(windows.size());
    if (windows.empty() || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return positions;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return positions;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // All requests first, then all replies: one round trip for any number of windows.
    std::vector<std::optional<xcb_translate_coordinates_cookie_t>> cookies(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        QWidget* w = windows[i];
        // internalWinId() reports 0 for a window without a native handle, where winId() would
        // create one.
        if (w->windowHandle() != nullptr && w->internalWinId() != 0) {
            cookies[i] = xcb_translate_coordinates(
                connection, static_cast<xcb_window_t>(w->internalWinId()), root, 0, 0);
        }
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (!cookies[i]) {
            continue;
        }
        // With no error pointer, a failed request simply gives null and the entry stays empty.
        xcb_translate_coordinates_reply_t* reply =
            xcb_translate_coordinates_reply(connection, *cookies[i], nullptr);
        if (reply != nullptr) {
            // The server counts device pixels and Qt logical ones: 300 at a ratio of 1.5 becomes
            // 200.
            qreal ratio = windows[i]->windowHandle()->devicePixelRatio();
            positions[i] = QPoint(qRound(reply->dst_x / ratio), qRound(reply->dst_y / ratio));
            // xcb allocates the reply with malloc and leaves freeing it to the caller.
            std::free(reply);
        }
    }
    return positions;
}

void syncPositionsWithServer(const std::vector<QWidget*>& windows) {
    auto positions = serverPositions(windows);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (positions[i] && *positions[i] != windows[i]->pos()) {
            windows[i]->move(*positions[i]);
        }
    }
}

}  // namespace tacklet
