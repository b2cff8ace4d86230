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
#include <QRect>
#include <QSize>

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

    // Puts a watched window at `rect` with one request of its own (its size only when that
    // changes), and has Qt learn the place and the size from the server's answer. Qt's own move
    // or resize would also write the window's size hints anew, which every window manager then
    // reads again. False where it cannot: the caller puts the window there through Qt.
    bool putAt(QWidget* window, const QRect& rect);
    // The size the window is about to have where Qt does not know it yet: the one putAt() asked
    // for, then the one the server answered, until Qt takes it.
    std::optional<QSize> comingSize(const QWidget& window) const;
    // Qt has taken a size of the window's (its resize event).
    void sizeTaken(const QWidget& window);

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
        // Where the last putAt() puts it, until the server answers.
        std::optional<QPoint> movingTo;
        std::optional<QSize> sizingTo;
        bool sizeAnswered = false;  // sizingTo is the server's answer
    };
    std::unordered_map<unsigned int, Watched> windows_;
    // Ends the watches with the keeper: a window may outlive it.
    QObject context_;
};

}  // namespace tacklet
