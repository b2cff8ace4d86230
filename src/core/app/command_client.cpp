/*
 * Carries one command over a Unix stream socket and collects the reply under a single deadline.
 * sendCommand connects, checks the peer's user id, sends the message in full, then gathers bytes
 * until decodeAnswer finds a complete answer. The check must stay between connecting and sending,
 * since the message may hold the user's text. programListens shares the first two steps and stops
 * there. The descriptor is held by a local object in each function, so nothing outlives a call.
 */
#include "core/app/command_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "core/platform/file_descriptor.h"
#include "core/res/error_text.h"
#include "core/res/string_table.h"

namespace tacklet {

namespace {

using Clock = std::chrono::steady_clock;

// Also the result for failures before anything was sent, such as a socket path that is too long.
SendOutcome noAnswer(std::string problem) {
    return {SendOutcome::Status::NoAnswer, {}, std::move(problem)};
}

// Whole seconds, rounded up: a limit below one second is not said as none.
std::string secondsOf(std::chrono::milliseconds limit) {
    // 200 ms gives 1199 / 1000 = 1, 1500 ms gives 2, and 2000 ms stays 2.
    return std::to_string((limit.count() + 999) / 1000);
}

// The path must leave room for its terminating null, which the copy includes; a longer one is
// refused rather than cut, as a cut path would name another socket.
bool addressOf(const std::string& socketPath, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    return true;
}

// A program that takes no connections (stopped, or its backlog full) would keep a plain
// connect() waiting for ever: the socket's send timeout bounds it. 0, ETIMEDOUT when the time
// ran out first, or the errno of the failure.
int connectBy(int connection, const sockaddr_un& address, Clock::time_point deadline) {
    // Each round works out the time left afresh, so interruptions cannot stretch the limit. When
    // the send timeout expires, connect fails with EAGAIN, and the next round finds the deadline
    // passed and returns ETIMEDOUT.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return ETIMEDOUT;
        }
        // 2500000 microseconds become 2 s and 500000 µs. The check above keeps this from being
        // zero, which the socket option would take as no timeout at all.
        timeval limit{static_cast<time_t>(left.count() / 1000000),
                      static_cast<suseconds_t>(left.count() % 1000000)};
        if (::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) {
            return errno;
        }
        if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
            0) {
            return 0;
        }
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINPROGRESS) {
            return errno;
        }
    }
}

bool peerIs(int connection, uid_t uid) {
    ucred peer{};
    socklen_t length = sizeof peer;
    // The kernel supplies these credentials, not the peer. A failed query counts as a different
    // user.
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == uid;
}

}  // namespace

bool programListens(const std::string& socketPath, uid_t uid, std::chrono::milliseconds within) {
    sockaddr_un address;
    if (!addressOf(socketPath, address)) {
        return false;
    }
    FileDescriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return connection.get() >= 0 &&
           connectBy(connection.get(), address, Clock::now() + within) == 0 &&
           peerIs(connection.get(), uid);
}

SendOutcome sendCommand(const std::string& socketPath, const std::string& message, uid_t uid,
                        std::chrono::milliseconds within, const StringTable& strings) {
    const auto deadline = Clock::now() + within;
    sockaddr_un address;
    if (!addressOf(socketPath, address)) {
        return noAnswer(strings.format(IDS_SOCKET_PATH_TOO_LONG, {socketPath}));
    }
    FileDescriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (connection.get() < 0) {
        return noAnswer(errorText(errno, strings));
    }
    if (const int error = connectBy(connection.get(), address, deadline); error != 0) {
        // No socket file, or one nobody listens on: the default outcome is NoProgram, which the
        // caller can tell apart from a program that fails to answer.
        if (error == ENOENT || error == ECONNREFUSED) {
            return {};
        }
        if (error == ETIMEDOUT) {
            return noAnswer(strings.format(IDS_CONNECT_TIMED_OUT, {secondsOf(within)}));
        }
        return noAnswer(socketPath + ": " + errorText(error, strings));
    }
    // Whoever listens there must be the user: a command, and its text, go to nobody else.
    if (!peerIs(connection.get(), uid)) {
        return {SendOutcome::Status::NotOurs,
                {},
                strings.format(IDS_SOCKET_OF_ANOTHER_USER, {socketPath})};
    }
    // A stream socket may take part of the message, so sending resumes after the bytes accepted.
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would end
    // this process. The send timeout set while connecting still applies here.
    for (std::size_t sent = 0; sent < message.size();) {
        ssize_t n =
            ::send(connection.get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return noAnswer(errorText(errno, strings));
        }
        sent += static_cast<std::size_t>(n);
    }
    std::string received;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The division drops fractions, so less than one millisecond left counts as run out. This
        // also keeps a negative value from poll, which would wait without limit.
        if (left.count() <= 0) {
            return noAnswer(strings.format(IDS_ANSWER_TIMED_OUT, {secondsOf(within)}));
        }
        pollfd wait{connection.get(), POLLIN, 0};
        int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return noAnswer(errorText(errno, strings));
        }
        if (ready == 0) {
            // The poll timed out; the check at the top of the loop reports it.
            continue;
        }
        char buffer[512];
        ssize_t n = ::recv(connection.get(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return noAnswer(errorText(errno, strings));
        }
        if (n == 0) {
            // A program of an earlier version says its reply alone.
            CommandAnswer answer;
            // The lone byte is padded with two zero bytes to the length the decoder expects. This
            // waits for the end of the connection, because until then a single byte may be the
            // start of a longer answer.
            if (received.size() == 1 &&
                decodeAnswer(received + std::string(2, '\0'), answer) == MessageState::Complete) {
                return {SendOutcome::Status::Answered, answer, {}};
            }
            return noAnswer(strings.text(IDS_ANSWER_CONNECTION_CLOSED));
        }
        received.append(buffer, static_cast<std::size_t>(n));
        CommandAnswer answer;
        // The bytes may arrive in pieces, so everything received so far is decoded again after
        // each read. The continue belongs to the outer loop, not the switch.
        switch (decodeAnswer(received, answer)) {
            case MessageState::Incomplete:
                continue;
            case MessageState::Malformed:
                return noAnswer(strings.text(IDS_ANSWER_UNKNOWN));
            case MessageState::Complete:
                return {SendOutcome::Status::Answered, answer, {}};
        }
    }
}

}  // namespace tacklet
