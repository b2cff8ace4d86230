#include "core/app/command_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "core/res/error_text.h"

namespace tacklet {

namespace {

class Socket {
  public:
    Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

SendOutcome noAnswer(std::string problem) {
    return {SendOutcome::Status::NoAnswer, {}, std::move(problem)};
}

}  // namespace

SendOutcome sendCommand(const std::string& socketPath, const std::string& message, uid_t uid,
                        std::chrono::milliseconds answerWithin) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) {
        return noAnswer(socketPath + ": the path is too long for a socket");
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    Socket connection;
    if (connection.get() < 0) {
        return noAnswer(errorText(errno));
    }
    if (::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
        0) {
        if (errno == ENOENT || errno == ECONNREFUSED) {
            return {};
        }
        return noAnswer(socketPath + ": " + errorText(errno));
    }
    // Whoever listens there must be the user: a command, and its text, go to nobody else.
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(connection.get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
        peer.uid != uid) {
        return {SendOutcome::Status::NotOurs, {}, socketPath + ": the socket is another user's"};
    }
    for (std::size_t sent = 0; sent < message.size();) {
        ssize_t n =
            ::send(connection.get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return noAnswer(errorText(errno));
        }
        sent += static_cast<std::size_t>(n);
    }
    const auto deadline = std::chrono::steady_clock::now() + answerWithin;
    std::string received;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return noAnswer("no answer in " + std::to_string(answerWithin.count() / 1000) +
                            " seconds");
        }
        pollfd wait{connection.get(), POLLIN, 0};
        int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return noAnswer(errorText(errno));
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
            return noAnswer(errorText(errno));
        }
        if (n == 0) {
            // A program of an earlier version says its reply alone.
            CommandAnswer answer;
            if (received.size() == 1 &&
                decodeAnswer(received + std::string(2, '\0'), answer) == MessageState::Complete) {
                return {SendOutcome::Status::Answered, answer, {}};
            }
            return noAnswer("it closed the connection");
        }
        received.append(buffer, static_cast<std::size_t>(n));
        CommandAnswer answer;
        switch (decodeAnswer(received, answer)) {
            case MessageState::Incomplete:
                continue;
            case MessageState::Malformed:
                return noAnswer("it answered what no Tacklet says");
            case MessageState::Complete:
                return {SendOutcome::Status::Answered, answer, {}};
        }
    }
}

}  // namespace tacklet
