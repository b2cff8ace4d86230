// Keeping Qt's idea of where a frameless top-level window is true on X11.
//
// When the window manager takes over a newly shown window it first removes the window's
// border, which the X server reports as a real (not synthetic) ConfigureNotify. Qt then asks the
// server where the window is, and if the manager has not yet moved the window's frame to its
// place the answer is 0,0 of that frame; the manager then moves the frame without telling the
// window, and Qt keeps believing 0,0. A later resize by the program would move the window there.
//
// Moves by the window manager of a window it has framed always arrive as synthetic
// ConfigureNotify events, and the program knows every move it makes itself, so a real
// ConfigureNotify of a framed window that leaves the size unchanged carries no news of the
// position: this filter has Qt take it with the position Qt already has. A window the window
// manager leaves unframed (marco leaves frameless ones so) is a child of the root window, and
// there a real ConfigureNotify says where the window is.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <QPoint>

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

class QWidget;
struct xcb_connection_t;

namespace tacklet {

class WindowPositionKeeper : public QAbstractNativeEventFilter {
  public:
    // Installs itself on the application given Qt's X connection; without one it does nothing.
    explicit WindowPositionKeeper(xcb_connection_t* connection);
    ~WindowPositionKeeper() override;
    WindowPositionKeeper(const WindowPositionKeeper&) = delete;
    WindowPositionKeeper& operator=(const WindowPositionKeeper&) = delete;

    // Watches a frameless top-level window until it is destroyed; `mapped` runs when the X
    // server first maps it. False where there is no X server to watch.
    bool watch(QWidget* window, std::function<void()> mapped = {});

    // Moves a watched window to `topLeft` with one request of its own, and has Qt learn the
    // place from the server's answer. Qt's own move would also write the window's size hints
    // anew, which every window manager then reads again. False where it cannot: the caller
    // moves the window through Qt.
    bool moveTo(QWidget* window, QPoint topLeft);

    // Where the window system says each window is now, in one round trip for all; nothing for
    // a window where it cannot say.
    std::vector<std::optional<QPoint>> screenPositions(const std::vector<QWidget*>& windows) const;
    // Where the pointer is in the window, in the device's own pixels: at a scale factor Qt
    // gives it only in whole scaled pixels. Nothing where there is no X server to ask.
    std::optional<QPoint> pointerIn(const QWidget& window) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Whether there is an X server to watch.
    bool installed() const { return installed_; }

  private:
    xcb_connection_t* connection_;
    unsigned int root_ = 0;
    bool installed_ = false;
    struct Watched {
        QWidget* window = nullptr;
        std::function<void()> mapped;
        bool framed = false;  // the window manager put it in a frame of its own
        // Where the last move of moveTo() puts it, until the server says it is there.
        std::optional<QPoint> movingTo;
    };
    std::unordered_map<unsigned int, Watched> windows_;
    // Ends the watches with the keeper: a window may outlive it.
    QObject context_;
};

}  // namespace tacklet
