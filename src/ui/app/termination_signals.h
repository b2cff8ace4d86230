// SIGTERM, SIGHUP and SIGINT arrive as a Qt signal in the event loop, through a signalfd.
#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace tacklet {

class TerminationSignals : public QObject {
    Q_OBJECT

  public:
    // Must run before any thread starts, so that every thread blocks these signals and they
    // reach only the signalfd.
    static void blockInAllThreads();

    TerminationSignals();
    ~TerminationSignals() override;

  signals:
    void received(int signalNumber);

  private:
    void readSignal();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tacklet
