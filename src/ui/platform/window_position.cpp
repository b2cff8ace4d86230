#include "ui/platform/window_position.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace tacklet {

WindowPositionKeeper::WindowPositionKeeper() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        installed_ = true;
    }
}

WindowPositionKeeper::~WindowPositionKeeper() {
    if (installed_ && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

void WindowPositionKeeper::watch(QWidget* window) {
    if (!installed_) {
        return;
    }
    auto id = static_cast<unsigned int>(window->winId());
    windows_[id] = window;
    QObject::connect(window, &QObject::destroyed, &context_, [this, id] { windows_.erase(id); });
}

bool WindowPositionKeeper::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if (event->response_type != XCB_CONFIGURE_NOTIFY) {  // synthetic events have bit 0x80 set
        return false;
    }
    auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
    auto it = windows_.find(configure->window);
    if (it == windows_.end()) {
        return false;
    }
    QWidget* w = it->second;
    qreal ratio = w->windowHandle() != nullptr ? w->windowHandle()->devicePixelRatio() : 1.0;
    QSize size(qRound(configure->width / ratio), qRound(configure->height / ratio));
    if (size == w->size()) {
        // Qt still sees the event (it answers the window manager on it) but with the position
        // it already knows, given as a synthetic event's position is: no asking the server.
        configure->response_type |= 0x80;
        configure->x = static_cast<int16_t>(qRound(w->x() * ratio));
        configure->y = static_cast<int16_t>(qRound(w->y() * ratio));
    }
    return false;
}

}  // namespace tacklet
