/*
 * Talks to the running program over a Unix stream socket with blocking calls. A send goes through
 * fixed stages: connect, check who owns the other end, write the whole message, then collect bytes
 * until decodeAnswer finds a complete answer or the time is up. Each stage that fails returns at
 * once with a status and, where there is something to explain, a text. The descriptor belongs to a
 * local object, so the returns need no closing code.
 */
#include "core/app/command_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "core/platform/file_descriptor.h"
#include "core/res/error_text.h"
#include "core/res/string_table.h"

namespace tacklet {

namespace {

SendOutcome noAnswer(std::string problem) {
    return {SendOutcome::Status::NoAnswer, {}, std::move(problem)};
}

// The kernel supplies these credentials, not the peer's own bytes. If they cannot be read, the
// answer is false, as for a different user.
bool peerIs(int connection, uid_t uid) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == uid;
}

}  // namespace

bool programListens(const std::string& socketPath, uid_t uid) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its closing null as well: with Linux's 108 bytes in sun_path, 107
    // characters are the most that fit.
    if (socketPath.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    FileDescriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return connection.get() >= 0 &&
           ::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address),
                     sizeof address) == 0 &&
           peerIs(connection.get(), uid);
}

SendOutcome sendCommand(const std::string& socketPath, const std::string& message, uid_t uid,
                        std::chrono::milliseconds answerWithin, const StringTable& strings) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) {
        return noAnswer(strings.format(IDS_SOCKET_PATH_TOO_LONG, {socketPath}));
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    FileDescriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (connection.get() < 0) {
        return noAnswer(errorText(errno, strings));
    }
    if (::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
        0) {
        // No socket file, or one that nobody listens on, is the ordinary case of no running
        // program. The default outcome says NoProgram and carries no problem text.
        if (errno == ENOENT || errno == ECONNREFUSED) {
            return {};
        }
        return noAnswer(socketPath + ": " + errorText(errno, strings));
    }
    // Whoever listens there must be the user: a command, and its text, go to nobody else.
    if (!peerIs(connection.get(), uid)) {
        return {SendOutcome::Status::NotOurs,
                {},
                strings.format(IDS_SOCKET_OF_ANOTHER_USER, {socketPath})};
    }
    // A stream socket may take only part of the message, so the rest is sent from where it
    // stopped. MSG_NOSIGNAL makes a closed peer an error here; otherwise SIGPIPE would end the
    // process.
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
    // One deadline covers the whole answer, counted from the end of sending. Interrupted calls and
    // answers that come in pieces use up the same time and do not start it again.
    const auto deadline = std::chrono::steady_clock::now() + answerWithin;
    std::string received;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // This has to come before poll, which takes a negative timeout as "wait without limit".
        // Less than one millisecond left is rounded to zero and counts as over.
        if (left.count() <= 0) {
            return noAnswer(strings.format(IDS_ANSWER_TIMED_OUT,
                                           {std::to_string(answerWithin.count() / 1000)}));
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
            // decodeAnswer needs a length after the reply byte. Two zero bytes give it a length of
            // 0, so a lone 01 is read as 01 00 00, a reply without detail.
            if (received.size() == 1 &&
                decodeAnswer(received + std::string(2, '\0'), answer) == MessageState::Complete) {
                return {SendOutcome::Status::Answered, answer, {}};
            }
            return noAnswer(strings.text(IDS_ANSWER_CONNECTION_CLOSED));
        }
        received.append(buffer, static_cast<std::size_t>(n));
        CommandAnswer answer;
        switch (decodeAnswer(received, answer)) {
            case MessageState::Incomplete:
                // Goes on with the outer loop; `received` keeps the bytes so far, and the next try
                // decodes them all again.
                continue;
            case MessageState::Malformed:
                return noAnswer(strings.text(IDS_ANSWER_UNKNOWN));
            case MessageState::Complete:
                return {SendOutcome::Status::Answered, answer, {}};
        }
    }
}

}  // namespace tacklet
