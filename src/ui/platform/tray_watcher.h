// Whether the desktop has a system tray, followed while the program runs: a tray that starts
// after the program (a panel that comes up after the programs started at login) or that ends
// (a panel restarted) is told of as it happens. X11 only; elsewhere nothing is ever told.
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

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  signals:
    // A tray came or went.
    void trayChanged(bool available);

  private:
    // Asks who holds the tray now, and watches for its end.
    void lookForTray();

    xcb_connection_t* connection_;
    bool installed_ = false;
    std::uint32_t selection_ = 0;  // the tray's selection on the program's screen
    std::uint32_t manager_ = 0;    // the message a tray sends as it starts
    std::uint32_t owner_ = 0;      // the tray's window, when there is one
};

}  // namespace tacklet
