#include "ui/platform/window_position.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <utility>

namespace tacklet {

WindowPositionKeeper::WindowPositionKeeper(xcb_connection_t* connection) : connection_(connection) {
    if (connection_ != nullptr) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        QCoreApplication::instance()->installNativeEventFilter(this);
        installed_ = true;
    }
}

WindowPositionKeeper::~WindowPositionKeeper() {
    if (installed_ && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool WindowPositionKeeper::watch(QWidget* window, std::function<void()> mapped) {
    if (!installed_) {
        return false;
    }
    auto id = static_cast<unsigned int>(window->winId());
    windows_[id] = {window, std::move(mapped), false, std::nullopt};
    QObject::connect(window, &QObject::destroyed, &context_, [this, id] { windows_.erase(id); });
    return true;
}

bool WindowPositionKeeper::moveTo(QWidget* window, QPoint topLeft) {
    auto it = windows_.find(static_cast<unsigned int>(window->winId()));
    if (!installed_ || it == windows_.end() || !window->isVisible()) {
        return false;
    }
    QWindow* handle = window->windowHandle();
    const qreal ratio = handle != nullptr ? handle->devicePixelRatio() : 1.0;
    const uint32_t values[] = {static_cast<uint32_t>(qRound(topLeft.x() * ratio)),
                               static_cast<uint32_t>(qRound(topLeft.y() * ratio))};
    xcb_configure_window(connection_, it->first, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(connection_);
    it->second.movingTo = topLeft;
    return true;
}

std::vector<std::optional<QPoint>> WindowPositionKeeper::screenPositions(
    const std::vector<QWidget*>& windows) const {
    std::vector<std::optional<QPoint>> found(windows.size());
    if (!installed_ || windows.empty()) {
        return found;
    }
    xcb_connection_t* connection = connection_;
    const xcb_window_t root = root_;
    std::vector<xcb_translate_coordinates_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (QWidget* w : windows) {
        cookies.push_back(xcb_translate_coordinates(
            connection, static_cast<xcb_window_t>(w->winId()), root, 0, 0));
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
        xcb_translate_coordinates_reply_t* reply =
            xcb_translate_coordinates_reply(connection, cookies[i], nullptr);
        if (reply != nullptr) {
            QWindow* handle = windows[i]->windowHandle();
            qreal ratio = handle != nullptr ? handle->devicePixelRatio() : 1.0;
            found[i] = QPoint(qRound(reply->dst_x / ratio), qRound(reply->dst_y / ratio));
            std::free(reply);
        }
    }
    return found;
}

std::optional<QPoint> WindowPositionKeeper::pointerIn(const QWidget& window) const {
    if (!installed_) {
        return std::nullopt;
    }
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(
        connection_, xcb_query_pointer(connection_, static_cast<xcb_window_t>(window.winId())),
        nullptr);
    std::optional<QPoint> at;
    if (reply != nullptr && reply->same_screen != 0) {
        at = QPoint(reply->win_x, reply->win_y);
    }
    std::free(reply);
    return at;
}

bool WindowPositionKeeper::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
        auto it = windows_.find(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
        if (it != windows_.end() && it->second.mapped) {
            auto mapped = std::move(it->second.mapped);
            it->second.mapped = nullptr;
            mapped();
        }
        return false;
    }
    if ((event->response_type & 0x7F) == XCB_REPARENT_NOTIFY) {
        auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
        auto it = windows_.find(reparent->window);
        if (it != windows_.end()) {
            it->second.framed = reparent->parent != root_;
        }
        return false;
    }
    if ((event->response_type & 0x7F) != XCB_CONFIGURE_NOTIFY) {
        return false;
    }
    auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
    auto it = windows_.find(configure->window);
    if (it == windows_.end()) {
        return false;
    }
    const std::optional<QPoint> movingTo = std::exchange(it->second.movingTo, std::nullopt);
    // The window manager's word of where the window is (synthetic events have bit 0x80 set) is
    // Qt's to take, and so is the server's of a window in no frame.
    if (event->response_type != XCB_CONFIGURE_NOTIFY || !it->second.framed) {
        return false;
    }
    QWidget* w = it->second.window;
    qreal ratio = w->windowHandle() != nullptr ? w->windowHandle()->devicePixelRatio() : 1.0;
    QSize size(qRound(configure->width / ratio), qRound(configure->height / ratio));
    if (size == w->size()) {
        // Qt still sees the event (it answers the window manager on it) but with the position
        // it already knows, or has just asked for, given as a synthetic event's position is:
        // no asking the server.
        const QPoint at = movingTo.value_or(w->pos());
        configure->response_type |= 0x80;
        configure->x = static_cast<int16_t>(qRound(at.x() * ratio));
        configure->y = static_cast<int16_t>(qRound(at.y() * ratio));
    }
    return false;
}

}  // namespace tacklet
