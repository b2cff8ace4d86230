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
        if (connections_.size() >= kCommandConnectionsMax) {
            // Whoever keeps a connection open without a whole message makes room first: a
            // sender writes its message as it connects.
            auto idle = std::find_if(connections_.begin(), connections_.end(), [](const auto& c) {
                return c->state == Connection::State::Reading;
            });
            if (idle == connections_.end()) {
                emit refused(QStringLiteral("too many connections at once"));
                socket->abort();
                socket->deleteLater();
                continue;
            }
            drop(**idle, QStringLiteral("too many connections at once"));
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
                if (Connection* each = find(id)) {
                    drop(*each, QStringLiteral("a message cut short"));
                }
            },
            Qt::QueuedConnection);
        connect(socket, &QLocalSocket::readyRead, this, [this, &c] { receive(c); });
        connect(socket, &QLocalSocket::disconnected, this, [this, &c] {
            if (c.state == Connection::State::Reading) {
                drop(c, QStringLiteral("a connection closed before its message was whole"));
            } else if (c.state == Connection::State::Waiting) {
                drop(c, QStringLiteral("a sender that went before its command ran"));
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
            answer(c.id, {CommandReply::Refused, {}, 0});
            return;
        case MessageState::Complete:
            break;
    }
    if (c.socket->bytesAvailable() > 0) {
        emit refused(QStringLiteral("a message that is not a command"));
        answer(c.id, {CommandReply::Refused, {}, 0});
        return;
    }
    c.state = Connection::State::Waiting;
    c.giveUp.stop();
    emit received();
    runWaiting();
}

void CommandServer::runWaiting() {
    if (!ready_) {
        return;
    }
    // In the order they came. A handler that answers later leaves its connection open until
    // then; one whose sender has gone meanwhile is not run at all.
    for (;;) {
        auto next = std::find_if(connections_.begin(), connections_.end(), [](const auto& c) {
            return c->state == Connection::State::Waiting;
        });
        if (next == connections_.end()) {
            return;
        }
        Connection& c = **next;
        if (c.socket->state() != QLocalSocket::ConnectedState) {
            drop(c, QStringLiteral("a sender that went before its command ran"));
            continue;
        }
        c.state = Connection::State::Running;
        handler_(c.command, [this, id = c.id](const CommandAnswer& a) { answer(id, a); });
    }
}

CommandServer::Connection* CommandServer::find(std::uint64_t id) {
    for (auto& each : connections_) {
        if (each->id == id) {
            return each.get();
        }
    }
    return nullptr;
}

void CommandServer::answer(std::uint64_t id, const CommandAnswer& answer) {
    Connection* c = find(id);
    if (c == nullptr) {
        return;  // the sender is gone
    }
    const std::string bytes = encodeAnswer(answer);
    c->socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Said before anything else happens: the program may end right after.
    c->socket->flush();
    drop(*c, {});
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
