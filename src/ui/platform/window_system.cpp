#include "ui/platform/window_system.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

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

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// A property of `window` as its bytes; empty where it has none of that type.
QByteArray propertyOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                      xcb_atom_t type) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr),
        &std::free);
    if (!reply || reply->type != type) {
        return {};
    }
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// The name the window manager gives on the window it names on the root window, which names
// itself too where it is its own.
QString x11WindowManagerName(xcb_connection_t* c) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t check = atomNamed(c, "_NET_SUPPORTING_WM_CHECK");
    const QByteArray named = propertyOf(c, root, check, XCB_ATOM_WINDOW);
    if (named.size() != sizeof(xcb_window_t)) {
        return {};
    }
    xcb_window_t window = 0;
    std::memcpy(&window, named.constData(), sizeof window);
    if (propertyOf(c, window, check, XCB_ATOM_WINDOW) != named) {
        return {};  // left behind by a window manager that is gone
    }
    return QString::fromUtf8(
        propertyOf(c, window, atomNamed(c, "_NET_WM_NAME"), atomNamed(c, "UTF8_STRING")));
}

// On Wayland the session names its compositor.
QString waylandCompositorName() {
    if (!qEnvironmentVariableIsEmpty("SWAYSOCK")) {
        return QStringLiteral("sway");
    }
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").section(QLatin1Char(':'), 0, 0);
}

bool tilingName(const QString& name) {
    return name == QLatin1String("i3") ||
           name.compare(QLatin1String("sway"), Qt::CaseInsensitive) == 0;
}

// Pins a window to its size from each time it is shown until the window manager has taken it
// over: a window of one fixed size is one that i3 and sway float.
class FloatingPin : public QObject {
  public:
    FloatingPin(QWidget& window, int releaseAfterMs, bool keepPlace)
        : QObject(&window),
          window_(window),
          releaseAfterMs_(releaseAfterMs),
          keepPlace_(keepPlace) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show && !event->spontaneous()) {
            pin();
        } else if (watched == window_.windowHandle() && event->type() == QEvent::Expose &&
                   pinned_ && window_.windowHandle()->isExposed()) {
            // An X window manager has decided by the time the window is first exposed.
            if (releaseAfterMs_ <= 0) {
                release();
            } else {
                QTimer::singleShot(releaseAfterMs_, this, &FloatingPin::release);
            }
        }
        return false;
    }

  private:
    void pin() {
        QWindow* handle = window_.windowHandle();
        if (handle == nullptr) {
            return;
        }
        if (!watchingHandle_) {
            handle->installEventFilter(this);
            watchingHandle_ = true;
        }
        if (!pinned_) {
            least_ = handle->minimumSize();
            most_ = handle->maximumSize();
            pinned_ = true;
        }
        asked_ = window_.geometry();
        handle->setMinimumSize(window_.size());
        handle->setMaximumSize(window_.size());
    }

    void release() {
        QWindow* handle = window_.windowHandle();
        if (!pinned_ || handle == nullptr) {
            return;
        }
        pinned_ = false;
        handle->setMaximumSize(most_);
        handle->setMinimumSize(least_);
        // i3 floats it off where it asked, and larger; once the window is its own, it honours
        // the same ask.
        if (keepPlace_ && window_.geometry() != asked_) {
            window_.setGeometry(asked_);
        }
    }

    QWidget& window_;
    int releaseAfterMs_;
    bool keepPlace_;
    QRect asked_;  // where it was as it was shown
    bool watchingHandle_ = false;
    bool pinned_ = false;
    QSize least_;
    QSize most_;
};

}  // namespace

WindowSystem::WindowSystem(WindowManagerTimings timings)
    : timings_(timings),
      kind_(askKind()),
      connection_(connectionOf(kind_)),
      positionKeeper_(connection_),
      ownership_(connection_),
      // XWayland shows a window whose picture the server keeps late, and its compositor then
      // no longer puts the window where it asked to be.
      pictures_(kind_ == WindowSystemKind::X11 ? connection_ : nullptr) {
    // Under XWayland the X window manager is the compositor's, named for the library it
    // comes with ("wlroots wm"): the session names the compositor itself.
    if (kind_ == WindowSystemKind::Wayland || kind_ == WindowSystemKind::XWayland) {
        windowManagerName_ = waylandCompositorName();
    }
    if (windowManagerName_.isEmpty() && connection_ != nullptr) {
        windowManagerName_ = x11WindowManagerName(connection_);
    }
    tiles_ = tilingName(windowManagerName_);
}

PlacementTraits WindowSystem::placementTraits() const {
    return {positionsReported(), tiles_ && connection_ != nullptr};
}

void WindowSystem::keepFloating(QWidget& window, bool keepPlace) {
    if (tiles_) {
        // A compositor decides once the window's first picture is there, which Qt does not
        // tell of: under XWayland too.
        const bool compositor =
            kind_ == WindowSystemKind::Wayland || kind_ == WindowSystemKind::XWayland;
        new FloatingPin(window, compositor ? timings_.placementSettleMs : 0, keepPlace);
    }
}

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
