// Whether the desktop has a system tray the user can see, followed while the program runs: a
// tray that starts after the program (a panel that comes up after the programs started at
// login) or that ends (a panel restarted), and a panel that is shown or hidden, is told of as it
// happens. A tray in a hidden panel is no tray: an icon docked there cannot be reached. X11
// only; elsewhere nothing is ever told.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

struct xcb_connection_t;

namespace tacklet {

class TrayWatcher : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

  public:
    // Watches over Qt's X connection; without one it never tells.
    explicit TrayWatcher(xcb_connection_t* connection);
    ~TrayWatcher() override;

    // Whether the tray that holds the selection now can be seen; without an X connection to
    // ask, Qt's own answer stands alone.
    bool traySeen() const { return connection_ == nullptr || seen_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  signals:
    // A tray that can be seen came or went.
    void trayChanged(bool available);

  private:
    // Asks who holds the tray now and where it lies, and watches for its end and for its
    // panel being shown or hidden.
    void lookForTray();
    // Looks again, and tells when the answer changed.
    void lookAgain();

    xcb_connection_t* connection_;
    bool installed_ = false;
    std::uint32_t selection_ = 0;  // the tray's selection on the program's screen
    std::uint32_t manager_ = 0;    // the message a tray sends as it starts
    std::uint32_t owner_ = 0;      // the tray's window, when there is one
    std::uint32_t panel_ = 0;      // the window it lies in, just below the root, if not itself
    bool seen_ = false;
};

}  // namespace tacklet
