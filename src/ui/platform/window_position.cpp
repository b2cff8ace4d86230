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
    windows_[id] = {window, std::move(mapped), false, std::nullopt, std::nullopt, false};
    QObject::connect(window, &QObject::destroyed, &context_, [this, id] { windows_.erase(id); });
    return true;
}

bool WindowPositionKeeper::putAt(QWidget* window, const QRect& rect) {
    auto it = windows_.find(static_cast<unsigned int>(window->winId()));
    if (!installed_ || it == windows_.end() || !window->isVisible()) {
        return false;
    }
    QWindow* handle = window->windowHandle();
    const qreal ratio = handle != nullptr ? handle->devicePixelRatio() : 1.0;
    const bool resizing = rect.size() != comingSize(*window).value_or(window->size());
    // At a fractional scale Qt rounds a window's edges, not its size: a size in the device's
    // pixels is Qt's to work out.
    if (resizing && ratio != 1.0) {
        return false;
    }
    uint32_t values[4] = {static_cast<uint32_t>(qRound(rect.x() * ratio)),
                          static_cast<uint32_t>(qRound(rect.y() * ratio)),
                          static_cast<uint32_t>(rect.width()),
                          static_cast<uint32_t>(rect.height())};
    uint16_t mask = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
    if (resizing) {
        mask |= XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
        it->second.sizingTo = rect.size();
        it->second.sizeAnswered = false;
    }
    xcb_configure_window(connection_, it->first, mask, values);
    xcb_flush(connection_);
    it->second.movingTo = rect.topLeft();
    return true;
}

std::optional<QSize> WindowPositionKeeper::comingSize(const QWidget& window) const {
    // Not winId(): that would make the native window of a memo still being set up.
    auto it = windows_.find(static_cast<unsigned int>(window.internalWinId()));
    if (it == windows_.end() || (it->second.sizeAnswered && it->second.sizingTo == window.size())) {
        return std::nullopt;
    }
    return it->second.sizingTo;
}

void WindowPositionKeeper::sizeTaken(const QWidget& window) {
    auto it = windows_.find(static_cast<unsigned int>(window.internalWinId()));
    if (it != windows_.end() && it->second.sizeAnswered) {
        it->second.sizingTo.reset();
        it->second.sizeAnswered = false;
    }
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
    QWidget* w = it->second.window;
    qreal ratio = w->windowHandle() != nullptr ? w->windowHandle()->devicePixelRatio() : 1.0;
    QSize size(qRound(configure->width / ratio), qRound(configure->height / ratio));
    std::optional<QSize> sizingTo;
    if (it->second.sizingTo) {
        if (!it->second.sizeAnswered) {
            sizingTo = it->second.sizingTo;
            if (size != *sizingTo) {
                // The window manager kept another size: painted anew at the one it has.
                QMetaObject::invokeMethod(w, qOverload<>(&QWidget::update), Qt::QueuedConnection);
            }
        }
        // Qt takes the server's word only once it has handled the event, after whatever else it
        // has queued: a paint meanwhile (an exposure) goes by the size about to be Qt's.
        it->second.sizingTo = size;
        it->second.sizeAnswered = true;
    }
    // The window manager's word of where the window is (synthetic events have bit 0x80 set) is
    // Qt's to take, and so is the server's of a window in no frame.
    if (event->response_type != XCB_CONFIGURE_NOTIFY || !it->second.framed) {
        return false;
    }
    if (size == w->size() || (sizingTo && size == *sizingTo)) {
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
