#include "ui/platform/window_system.h"

#include <QGuiApplication>
#include <QScreen>

namespace tacklet {

bool onWayland() {
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

bool onXWayland() {
    // XWayland names its outputs so; no X server of its own does.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return QGuiApplication::platformName() == QLatin1String("xcb") && screen != nullptr &&
           screen->name().startsWith(QLatin1String("XWAYLAND"));
}

}  // namespace tacklet
