#include "ui/app/command_server.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "ui/platform/translation.h"

namespace tacklet {

struct CommandServer::Connection {
    enum class State { Reading, Waiting, Running };
    std::uint64_t id = 0;
    QLocalSocket* socket = nullptr;  // the server object's child
    State state = State::Reading;
    QByteArray received;
    QTimer giveUp;
    ProgramCommand command;
};

CommandServer::CommandServer(Handler handler, uid_t owner, int messageWaitMs)
    : handler_(std::move(handler)),
      owner_(owner),
      messageWaitMs_(messageWaitMs),
      server_(std::make_unique<QLocalServer>()) {
    // Made for the user alone before it is put in place.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &CommandServer::accept);
}

CommandServer::~CommandServer() {
    for (auto& c : connections_) {
        c->socket->disconnect(this);
        c->socket->abort();
    }
    server_->close();
}

namespace {

// In the program's own words where the system's error is known.
QString reasonFor(QAbstractSocket::SocketError error, const QString& qtText) {
    switch (error) {
        case QAbstractSocket::SocketAccessError:
            return reasonText(EACCES);
        case QAbstractSocket::AddressInUseError:
            return reasonText(EEXIST);
        case QAbstractSocket::HostNotFoundError:
            return reasonText(ENOENT);
        default:
            return qtText;
    }
}

}  // namespace

bool CommandServer::listen(const QString& path) {
    QLocalServer::removeServer(path);
    if (!server_->listen(path)) {
        problem_ =
            path + QStringLiteral(": ") + reasonFor(server_->serverError(), server_->errorString());
        return false;
    }
    return true;
}

void CommandServer::setReady() {
    ready_ = true;
    runWaiting();
}

void CommandServer::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Who is at the other end, as the kernel says: no other user's command is heard.
        ucred peer{};
        socklen_t length = sizeof peer;
        const int fd = static_cast<int>(socket->socketDescriptor());
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != owner_) {
            emit refused(QStringLiteral("a process of user %1").arg(peer.uid));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto connection = std::make_unique<Connection>();
        Connection& c = *connection;
        c.id = ++lastId_;
        c.socket = socket;
        connections_.push_back(std::move(connection));
        c.giveUp.setSingleShot(true);
        c.giveUp.setInterval(messageWaitMs_);
        // Given up from the event loop, not from inside the timer's own signal.
        connect(
            &c.giveUp, &QTimer::timeout, this,
            [this, id = c.id] {
                for (auto& each : connections_) {
                    if (each->id == id) {
                        drop(*each, QStringLiteral("a message cut short"));
                        return;
                    }
                }
            },
            Qt::QueuedConnection);
        connect(socket, &QLocalSocket::readyRead, this, [this, &c] { receive(c); });
        connect(socket, &QLocalSocket::disconnected, this, [this, &c] {
            if (c.state == Connection::State::Reading) {
                drop(c, QStringLiteral("a connection closed before its message was whole"));
            }
        });
        c.giveUp.start();
        receive(c);
    }
}

void CommandServer::receive(Connection& c) {
    if (c.state != Connection::State::Reading) {
        // One message per connection: what comes after a whole one is not read.
        c.socket->readAll();
        return;
    }
    // Never more than a message's worth is taken in.
    c.received +=
        c.socket->read(static_cast<qint64>(kCommandMessageMaxBytes) + 1 - c.received.size());
    switch (decodeCommand(
        std::string_view(c.received.constData(), static_cast<std::size_t>(c.received.size())),
        c.command)) {
        case MessageState::Incomplete:
            return;
        case MessageState::Malformed:
            emit refused(QStringLiteral("a message that is not a command"));
            answer(c, CommandReply::Refused);
            return;
        case MessageState::Complete:
            break;
    }
    if (c.socket->bytesAvailable() > 0) {
        emit refused(QStringLiteral("a message that is not a command"));
        answer(c, CommandReply::Refused);
        return;
    }
    c.state = Connection::State::Waiting;
    c.giveUp.stop();
    emit received();
    runWaiting();
}

void CommandServer::runWaiting() {
    // One at a time, in order; a command that opens a message box runs a loop of its own,
    // in which the next one waits.
    if (!ready_ || running_) {
        return;
    }
    running_ = true;
    for (;;) {
        auto next = std::find_if(connections_.begin(), connections_.end(), [](const auto& c) {
            return c->state == Connection::State::Waiting;
        });
        if (next == connections_.end()) {
            break;
        }
        // A running command's connection stays until it is answered.
        Connection& c = **next;
        c.state = Connection::State::Running;
        answer(c, handler_(c.command));
    }
    running_ = false;
}

void CommandServer::answer(Connection& c, CommandReply reply) {
    const char byte = static_cast<char>(reply);
    c.socket->write(&byte, 1);
    // Said before anything else happens: the program may end right after.
    c.socket->flush();
    drop(c, {});
}

void CommandServer::drop(Connection& c, const QString& why) {
    if (!why.isEmpty()) {
        emit refused(why);
    }
    QLocalSocket* socket = c.socket;
    socket->disconnect(this);
    socket->disconnectFromServer();
    socket->deleteLater();
    connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                      [&](const auto& p) { return p.get() == &c; }),
                       connections_.end());
}

}  // namespace tacklet
