#include "ui/app/termination_signals.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>

namespace tacklet {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

// A signal handler reaches nothing but static storage: the socket it writes to, or -1.
std::atomic<int> handlerSocket{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onTerminationSignal(int signalNumber) {
    const int savedErrno = errno;
    const int fd = handlerSocket.load();
    if (fd >= 0) {
        // A full socket has signals enough waiting to end the program.
        const auto number = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) {
        return;
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    handlerSocket.store(writeEnd_);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], &action, &previous_[i]);
    }
}

TerminationSignals::~TerminationSignals() {
    notifier_.reset();
    if (writeEnd_ < 0) {
        return;
    }
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], &previous_[i], nullptr);
    }
    int mine = writeEnd_;
    handlerSocket.compare_exchange_strong(mine, -1);
    ::close(writeEnd_);
    ::close(readEnd_);
}

void TerminationSignals::listen() {
    if (readEnd_ < 0 || notifier_) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    // Signals that came before wait in the socket: the notifier tells of them once the event
    // loop runs.
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::readSignals);
}

void TerminationSignals::readSignals() {
    unsigned char number = 0;
    while (::read(readEnd_, &number, 1) == 1) {
        emit received(number);
    }
}

}  // namespace tacklet
