/*
 * Turns termination signals into a Qt signal: the same set is blocked in the threads and handed to
 * a signalfd, whose notifier calls readSignal() from the event loop.
 */
#include "ui/app/termination_signals.h"

#include <QSocketNotifier>

#include <sys/signalfd.h>
#include <unistd.h>
#include <csignal>

namespace tacklet {

namespace {

sigset_t terminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    return set;
}

}  // namespace

void TerminationSignals::blockInAllThreads() {
    sigset_t set = terminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationSignals::TerminationSignals() {
    sigset_t set = terminationSet();
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
}

TerminationSignals::~TerminationSignals() {
    // The notifier goes first, while the descriptor it watches is still open.
    notifier_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void TerminationSignals::readSignal() {
    signalfd_siginfo info{};
    // Several signals may wait behind one activation. The descriptor does not block, so the read
    // fails and ends the loop once none is left.
    while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        emit received(static_cast<int>(info.ssi_signo));
    }
}

}  // namespace tacklet
