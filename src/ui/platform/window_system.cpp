#include "ui/platform/window_system.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "core/app/startup_notification.h"
#include "ui/platform/startup_notice.h"

namespace tacklet {

namespace {

WindowSystemKind askKind() {
    if (qGuiApp == nullptr) {
        return WindowSystemKind::Other;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("wayland")) {
        return WindowSystemKind::Wayland;
    }
    if (platform != QLatin1String("xcb")) {
        return WindowSystemKind::Other;
    }
    // XWayland names its outputs so; no X server of its own does.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->name().startsWith(QLatin1String("XWAYLAND"))
               ? WindowSystemKind::XWayland
               : WindowSystemKind::X11;
}

xcb_connection_t* connectionOf(WindowSystemKind kind) {
    if (kind != WindowSystemKind::X11 && kind != WindowSystemKind::XWayland) {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

WindowSystem::WindowSystem()
    : kind_(askKind()),
      connection_(connectionOf(kind_)),
      positionKeeper_(connection_),
      ownership_(connection_),
      // XWayland shows a window whose picture the server keeps late, and its compositor then
      // no longer puts the window where it asked to be.
      pictures_(kind_ == WindowSystemKind::X11 ? connection_ : nullptr) {}

WindowSystem::~WindowSystem() = default;

void WindowSystem::showAsLaunch(QWidget& window, const std::string& id) {
    if (connection_ == nullptr || !isStartupId(id)) {
        return;
    }
    StartupNotice(connection_, 0).markWindow(static_cast<std::uint32_t>(window.winId()), id);
    // Once the window is shown: the desktop looks the launch up as the window comes.
    QTimer::singleShot(0, &window, [connection = connection_, id] {
        StartupNotice(connection, 0).send(startupMessage("remove", {{"ID", id}}));
    });
}

void WindowSystem::endLaunch(const std::string& id) {
    if (connection_ != nullptr && isStartupId(id)) {
        StartupNotice(connection_, 0).send(startupMessage("remove", {{"ID", id}}));
    }
}

}  // namespace tacklet
