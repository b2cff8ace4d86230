// SIGTERM, SIGHUP and SIGINT arrive as a Qt signal in the event loop. A plain handler writes
// each into a socket pair that a QSocketNotifier reads: no signal is ever blocked, so nothing
// the program starts (a session bus that Qt launches, say) inherits a mask that would keep it
// from ending.
#pragma once

#include <QObject>

#include <signal.h>

#include <array>
#include <memory>

class QSocketNotifier;

namespace tacklet {

class TerminationSignals : public QObject {
    Q_OBJECT

  public:
    // Catches the signals from here on; one that comes before listen() waits in the socket.
    // One at a time: the handler writes to the socket of the one made last.
    TerminationSignals();
    // The signals get back the actions they had.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Hands them to this thread's event loop: the application object must exist.
    void listen();

  signals:
    void received(int signalNumber);

  private:
    void readSignals();

    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::array<struct sigaction, 3> previous_{};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tacklet
