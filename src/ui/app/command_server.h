// The running program's side of the command socket: a socket in a directory only the user can
// enter, answering only the user's own processes, one small command per connection. A message
// that is not a whole command (garbage, too long, cut short) is refused and changes nothing.
// Commands run as they come, in order, and none waits behind another: a handler answers at
// once, or later, when what it started is done. Only so many connections are kept at once.
#pragma once

#include <QObject>
#include <QString>

#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/app/command_message.h"

class QLocalServer;
class QLocalSocket;

namespace tacklet {

// A message cut short is given up after this long.
inline constexpr int kCommandMessageWaitMs = 10000;
// The connections kept at once: past this, the oldest one whose message is not whole yet goes,
// or, when every one is waiting for its answer, the newest.
inline constexpr std::size_t kCommandConnectionsMax = 32;

class CommandServer : public QObject {
    Q_OBJECT

  public:
    // Called once with the answer, at once or later.
    using Answer = std::function<void(const CommandAnswer&)>;
    using Handler = std::function<void(const ProgramCommand&, Answer)>;

    // Commands go to `handler`; only processes of `owner` are heard.
    explicit CommandServer(Handler handler, uid_t owner = ::getuid(),
                           int messageWaitMs = kCommandMessageWaitMs);
    ~CommandServer() override;

    // Listens at `path`. A socket left there by a run that ended is replaced: the caller holds
    // the single-instance lock, so no other copy listens there.
    bool listen(const QString& path);
    QString problem() const { return problem_; }

    // Commands that arrive before this wait for it: the memos must be on the desk first.
    void setReady();

    // The connections open now.
    std::size_t connectionCount() const { return connections_.size(); }

  signals:
    // A whole command came in; it runs once the program is ready.
    void received();
    // A connection or a message was refused: who, or what, and why.
    void refused(const QString& why);

  private:
    struct Connection;

    void accept();
    void receive(Connection& connection);
    void answer(std::uint64_t id, const CommandAnswer& answer);
    void runWaiting();
    Connection* find(std::uint64_t id);
    void drop(Connection& connection, const QString& why);

    Handler handler_;
    uid_t owner_;
    int messageWaitMs_;
    std::unique_ptr<QLocalServer> server_;
    QString problem_;
    bool ready_ = false;
    std::uint64_t lastId_ = 0;
    std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace tacklet
