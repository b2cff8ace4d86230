// Commands from later starts: the socket hears only the user's own processes and whole
// commands, and each command does what it says, or nothing while a dialog is open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QLocalServer>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <ostream>

#include "core/app/command_client.h"
#include "core/memo/reload_plan.h"
#include "core/platform/file_descriptor.h"
#include "core/res/resource_ids.h"
#include "core/res/string_table.h"
#include "core/store/data_file.h"
#include "ui/app/command_server.h"
#include "ui/app/main_window.h"
#include "ui/app/memo_list_menu.h"
#include "ui/app/program_commands.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_dialog.h"
#include "ui/memo/memo_text_edit.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/messages.h"
#include "ui/platform/window_system.h"
#include "ui_helpers.h"

namespace tacklet {
namespace {

using namespace std::chrono_literals;
using testing::MessageBoxAnswer;
using testing::optionsBelow;
using testing::readFile;
using testing::startAndWaitForMemos;
using testing::WhenShown;
using testing::writeFile;

// What a client saw: the bytes that came back before the server closed the connection.
struct Exchange {
    // Tells a connection that was closed without a word from one that was never made; the answer
    // is empty in both.
    bool connected = false;
    std::string answer;
};

// Returns a blocking descriptor that the caller must close, or -1 when nobody accepts connections
// at the path.
int connectTo(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the zeroed structure supplies the
    // terminator, so a path that is too long is cut rather than left unterminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads until the other end closes, or a minute passes.
std::string readToEnd(int fd) {
    std::string answer;
    for (;;) {
        pollfd wait{fd, POLLIN, 0};
        // The minute starts anew after each piece received. The marker added on a timeout makes a
        // comparison with the expected answer fail instead of passing on partial data.
        if (::poll(&wait, 1, 60000) <= 0) {
            return answer + "<no end>";
        }
        char buffer[64];
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // Zero is an orderly end. An error, such as a reset connection, counts as an end too, and
        // what came before it is kept.
        if (n <= 0) {
            return answer;
        }
        answer.append(buffer, static_cast<std::size_t>(n));
    }
}

// Sends from a thread of its own: the server answers from this thread's event loop.
std::future<Exchange> exchange(const std::string& path, const std::string& bytes) {
    // The strings are captured by value, as the thread may outlive the caller's temporaries. The
    // future's destructor waits for the thread, so tests call ready() before they let go of it.
    return std::async(std::launch::async, [path, bytes] {
        Exchange e;
        int fd = connectTo(path);
        if (fd < 0) {
            return e;
        }
        e.connected = true;
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // The client keeps its end open and waits, so a finished exchange proves that the server
        // closed the connection.
        e.answer = readToEnd(fd);
        ::close(fd);
        return e;
    });
}

template <typename T>
bool ready(std::future<T>& f) {
    // Waiting with get() would block this thread's event loop, and with it the server that has to
    // answer. qWaitFor keeps events going while it polls the future.
    return QTest::qWaitFor([&] { return f.wait_for(0s) == std::future_status::ready; }, 60000);
}

// A server on a socket in a temporary directory, whose handler notes each command in heard and
// answers Done at once.
class Server : public ::testing::Test {
  protected:
    std::string socketPath() const {
        return dir.filePath(QStringLiteral("tacklet.socket")).toStdString();
    }
    // Tests pass another owner to make this process look foreign, or a shorter wait to see an
    // unfinished message given up.
    void listen(uid_t owner = ::getuid(), int messageWaitMs = kCommandMessageWaitMs) {
        server = std::make_unique<CommandServer>(
            [this](const ProgramCommand& c, const CommandServer::Answer& answer) {
                heard.push_back(c);
                answer({CommandReply::Done, {}, 0});
            },
            owner, messageWaitMs);
        // A failed assertion here leaves this helper, not the test that called it.
        ASSERT_TRUE(server->listen(QString::fromStdString(socketPath())))
            << server->problem().toStdString();
        // Commands that arrive before this call are received but held; the test of waiting
        // commands builds its server by hand to leave the call out.
        server->setReady();
    }

    QTemporaryDir dir;
    std::unique_ptr<CommandServer> server;
    std::vector<ProgramCommand> heard;
};

// The first four bytes of a message: the protocol, the command, the length of its text.
std::string header(int command, std::size_t length) {
    // The length goes high byte first: 300 becomes 0x01, 0x2C.
    return {static_cast<char>(kCommandProtocol), static_cast<char>(command),
            static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
}

// The text mixes a multi-byte character with a CR LF pair; both must reach the handler unchanged.
TEST_F(Server, AWholeCommandIsHeardAndAnswered) {
    listen();
    struct stat st {};
    ASSERT_EQ(::stat(socketPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // 077 covers the permission bits of group and others, none of which may be set.
    EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is the user's alone";
    // sendCommand blocks until it is answered, so it runs on another thread while ready() keeps
    // the server going here.
    auto sent = std::async(std::launch::async, [this] {
        return sendCommand(socketPath(), encodeCommand({CommandKind::New, "日\r\nz"}), ::getuid(),
                           60s, StringTable());
    });
    ASSERT_TRUE(ready(sent));
    SendOutcome outcome = sent.get();
    EXPECT_EQ(outcome.status, SendOutcome::Status::Answered);
    EXPECT_EQ(outcome.answer, (CommandAnswer{CommandReply::Done, {}, 0}));
    EXPECT_EQ(heard, (std::vector<ProgramCommand>{{CommandKind::New, "日\r\nz"}}));
}

// One server hears all the cases in turn, so a bad message must not spoil the connections after
// it. Each is answered with Refused before the connection closes.
TEST_F(Server, WhatIsNoWholeCommandIsRefusedAndNothingIsDone) {
    const std::string refusedAnswer = encodeAnswer({CommandReply::Refused, {}, 0});
    struct Case {
        const char* name;
        std::string bytes;
        std::string answer;  // what comes back before the end
    } cases[] = {
        {"garbage", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", refusedAnswer},
        {"another protocol", encodeCommand({CommandKind::Toggle, ""}).replace(0, 1, "\x07"),
         refusedAnswer},
        {"an unknown command", header(9, 0), refusedAnswer},
        {"too long",
         header(1, kMemoTextMaxUtf8Bytes + 1) + std::string(kMemoTextMaxUtf8Bytes + 1, 'a'),
         refusedAnswer},
        {"more than one message",
         encodeCommand({CommandKind::Toggle, ""}) + encodeCommand({CommandKind::Quit, ""}),
         refusedAnswer},
        {"a text the data file cannot hold", encodeCommand({CommandKind::New, "a\x01z"}),
         refusedAnswer},
        {"a text where none belongs", header(6, 1) + "q", refusedAnswer},
    };
    listen();
    for (const Case& c : cases) {
        // A new spy for each case, so that a refusal counted earlier cannot stand in for a missing
        // one.
        QSignalSpy refused(server.get(), &CommandServer::refused);
        auto sent = exchange(socketPath(), c.bytes);
        ASSERT_TRUE(ready(sent)) << c.name;
        Exchange e = sent.get();
        EXPECT_TRUE(e.connected) << c.name;
        EXPECT_EQ(e.answer, c.answer) << c.name;
        EXPECT_GE(refused.count(), 1) << c.name;
    }
    // Checked after the whole series: no case reached the handler, not even the valid first
    // command of the two sent together.
    EXPECT_TRUE(heard.empty());
    // It still hears a good one.
    auto good = exchange(socketPath(), encodeCommand({CommandKind::Save, ""}));
    ASSERT_TRUE(ready(good));
    EXPECT_EQ(good.get().answer, encodeAnswer({CommandReply::Done, {}, 0}));
    EXPECT_EQ(heard.size(), 1u);
}

// The server waits 200 ms for the rest, far less than the client's minute, so the end the client
// sees is the server's doing.
TEST_F(Server, AMessageCutShortIsGivenUp) {
    listen(::getuid(), 200);
    QSignalSpy refused(server.get(), &CommandServer::refused);
    // Half a header, then nothing, the connection left open.
    auto sent = exchange(socketPath(), header(1, 0).substr(0, 2));
    ASSERT_TRUE(ready(sent));
    EXPECT_EQ(sent.get().answer, "");
    EXPECT_EQ(refused.count(), 1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Server, AProcessOfAnotherUserIsNotHeard) {
    // This process, taken for another user's.
    listen(::getuid() + 1);
    QSignalSpy refused(server.get(), &CommandServer::refused);
    auto sent = exchange(socketPath(), encodeCommand({CommandKind::Quit, ""}));
    ASSERT_TRUE(ready(sent));
    // Not even a Refused comes back: the connection is closed in silence, unlike one that sent a
    // malformed message.
    EXPECT_EQ(sent.get().answer, "");
    EXPECT_EQ(refused.count(), 1);
    // The reason given with the signal names the user id found at the other end.
    EXPECT_TRUE(refused[0][0].toString().contains(QString::number(::getuid())));
    EXPECT_TRUE(heard.empty());
}

// Here the other user is real: a forked child gives up root and then tries to send Quit.
TEST_F(Server, ARealProcessOfAnotherUserIsNotHeardEvenWhereItReachesTheSocket) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "acting as another user needs root";
    }
    listen();
    // Opened up, as the socket and its directory never are, so that only the check of who is
    // at the other end stands in the way.
    ::chmod(dir.path().toLocal8Bit().constData(), 0755);
    ::chmod(socketPath().c_str(), 0777);
    QSignalSpy refused(server.get(), &CommandServer::refused);
    // Path and message are prepared before the fork, so the child needs no access to the fixture
    // afterwards.
    const std::string path = socketPath();
    const std::string message = encodeCommand({CommandKind::Quit, ""});
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on each path. A normal return would run destructors and the
    // rest of the test twice, and remove the directory the parent still uses. The codes 10, 11 and
    // 12 tell which step failed.
    if (child == 0) {
        // The group has to change first: once the user is no longer root, setgid would be refused.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(10);
        }
        int fd = connectTo(path);
        if (fd < 0) {
            ::_exit(11);
        }
        ::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
        // Closed without an answer.
        ::_exit(readToEnd(fd).empty() ? 0 : 12);
    }
    int status = -1;
    // WNOHANG makes each check return at once, so events are handled in between. A blocking wait
    // would keep the server from closing the connection the child is waiting on.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 60000));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(refused.count(), 1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Server, ASenderChecksWhoListensBeforeItSendsAnything) {
    // A listener of another user (as far as the sender is told) gets no command.
    listen();
    // Expecting a user id one higher makes the real listener look foreign to the sender.
    auto sent = std::async(std::launch::async, [this] {
        return sendCommand(socketPath(), encodeCommand({CommandKind::New, "secret"}),
                           ::getuid() + 1, 60s, StringTable());
    });
    ASSERT_TRUE(ready(sent));
    EXPECT_EQ(sent.get().status, SendOutcome::Status::NotOurs);
    // Gives the server one more chance to read anything that was sent, so that an empty list means
    // nothing came.
    QCoreApplication::processEvents();
    EXPECT_TRUE(heard.empty());
    // Nobody there at all.
    server.reset();
    // Can be called on this thread, as no server here depends on the event loop any more.
    EXPECT_EQ(sendCommand(socketPath(), encodeCommand({CommandKind::Save, ""}), ::getuid(), 1s,
                          StringTable())
                  .status,
              SendOutcome::Status::NoProgram);
}

// Uses a bare listening socket instead of the server, and checks that sendCommand and
// programListens both keep to their 200 ms limit.
TEST_F(Server, ASenderGivesUpInTimeOnAProgramThatTakesNoConnection) {
    // A listener that never accepts: with a backlog of 0, one connection waits in it and the
    // next finds it full, as with a program that is stopped; with room, the connection is
    // made and no answer comes.
    struct Case {
        const char* name;
        int backlog;
        int waiting;      // connections already in the backlog
        StringId reason;  // why no answer came
    } cases[] = {
        {"the backlog full", 0, 1, IDS_CONNECT_TIMED_OUT},
        {"connected, never accepted", 4, 0, IDS_ANSWER_TIMED_OUT},
    };
    for (const Case& c : cases) {
        ::unlink(socketPath().c_str());
        // The socket file of the round before has to be unlinked first, since bind fails on a path
        // that exists.
        FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath().c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(
            ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener.get(), c.backlog), 0);
        // Holds the connections open for the whole round, so that they go on filling the backlog.
        std::vector<std::unique_ptr<FileDescriptor>> waiting;
        for (int i = 0; i < c.waiting; ++i) {
            waiting.push_back(std::make_unique<FileDescriptor>(connectTo(socketPath())));
            ASSERT_GE(waiting.back()->get(), 0) << c.name;
        }
        // The two calls are arguments of one function, so either may run first; the expected
        // results must hold in both orders.
        auto sent = std::async(std::launch::async, [this] {
            return std::make_pair(
                sendCommand(socketPath(), encodeCommand({CommandKind::Toggle, ""}), ::getuid(),
                            200ms, StringTable()),
                programListens(socketPath(), ::getuid(), 200ms));
        });
        // Closing the listener is needed before continue, because the future's destructor waits
        // for its thread and would hang with it.
        if (!ready(sent)) {
            listener.close();  // wakes a connect that waits for ever, so that the test ends
            ADD_FAILURE() << c.name << ": still waiting";
            continue;
        }
        const auto [outcome, listens] = sent.get();
        EXPECT_EQ(outcome.status, SendOutcome::Status::NoAnswer) << c.name;
        // The text must give the reason that fits the case, with "1" filled in for the 200 ms
        // limit.
        EXPECT_EQ(outcome.problem, StringTable().format(c.reason, {"1"})) << c.name;
        // A connection that was made counts as listening even if it is never accepted, so this is
        // true with room in the backlog and false when it is full.
        EXPECT_EQ(listens, c.waiting == 0) << c.name;
    }
}

// Two commands arrive before setReady: a Quit whose sender leaves, and a Toggle whose sender
// waits. The Toggle alone may run.
TEST_F(Server, CommandsWaitUntilTheProgramIsReadyAndOnesWhoseSenderLeftNeverRun) {
    server = std::make_unique<CommandServer>(
        [this](const ProgramCommand& c, const CommandServer::Answer& answer) {
            heard.push_back(c);
            answer({CommandReply::Done, {}, 0});
        });
    ASSERT_TRUE(server->listen(QString::fromStdString(socketPath())));
    // The spies are set up before the first connection, so that their counts start at zero and
    // miss nothing.
    QSignalSpy received(server.get(), &CommandServer::received);
    QSignalSpy refused(server.get(), &CommandServer::refused);
    // One sender gives up before the program is ready, the other waits.
    int gaveUp = connectTo(socketPath());
    const std::string quit = encodeCommand({CommandKind::Quit, ""});
    ::send(gaveUp, quit.data(), quit.size(), MSG_NOSIGNAL);
    // The sender may close once its message has been received in full; earlier, this would be a
    // message cut short and not a command left behind.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 60000));
    ::close(gaveUp);
    auto sent = exchange(socketPath(), encodeCommand({CommandKind::Toggle, ""}));
    // Received, and held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 2; }, 60000));
    EXPECT_TRUE(heard.empty());
    // Waits until the server has noticed the departure, before it is made ready. Otherwise the
    // Quit could still run and the test would depend on timing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(refused.begin(), refused.end(), [](const QList<QVariant>& why) {
                return why[0].toString().contains(QStringLiteral("went"));
            });
        },
        60000));
    server->setReady();
    ASSERT_TRUE(ready(sent));
    EXPECT_EQ(sent.get().answer, encodeAnswer({CommandReply::Done, {}, 0}));
    // One entry: the Quit that was received first has been dropped, not postponed.
    EXPECT_EQ(heard, (std::vector<ProgramCommand>{{CommandKind::Toggle, ""}}));
}

// The handler keeps the answer function of a Save and calls it later, as happens when a disk is
// slow.
TEST_F(Server, AnAnswerMayComeLaterWithTheFileAndTheReasonAndNothingWaitsForIt) {
    std::vector<CommandServer::Answer> later;
    server = std::make_unique<CommandServer>(
        [&](const ProgramCommand& c, const CommandServer::Answer& answer) {
            heard.push_back(c);
            if (c.kind == CommandKind::Save) {
                later.push_back(answer);  // the disk has not answered yet
            } else {
                answer({CommandReply::Done, {}, 0});
            }
        });
    ASSERT_TRUE(server->listen(QString::fromStdString(socketPath())));
    server->setReady();
    auto save = std::async(std::launch::async, [this] {
        return sendCommand(socketPath(), encodeCommand({CommandKind::Save, ""}), ::getuid(), 60s,
                           StringTable());
    });
    // From here on the handler has returned without answering, and the Save's sender is still
    // waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.size() == 1; }, 60000));
    // Another command meanwhile is answered at once.
    auto hide = exchange(socketPath(), encodeCommand({CommandKind::HideAll, ""}));
    ASSERT_TRUE(ready(hide));
    // Checked while the Save is unanswered, which shows that one open command does not hold up
    // another connection.
    EXPECT_EQ(hide.get().answer, encodeAnswer({CommandReply::Done, {}, 0}));
    // The reply, the path and the error number must all survive the trip through the socket.
    const CommandAnswer failed{CommandReply::Failed, "/x/tacklet.dat", EROFS};
    later[0](failed);
    ASSERT_TRUE(ready(save));
    SendOutcome outcome = save.get();
    EXPECT_EQ(outcome.status, SendOutcome::Status::Answered);
    EXPECT_EQ(outcome.answer, failed);
}

TEST_F(Server, ConnectionsLeftIdleAreCapped) {
    listen();
    // Connections that never send a whole message, far more than are kept.
    std::vector<int> idle;
    // Even rounds send one byte and odd rounds send nothing, so both kinds of idle connection
    // count towards the cap.
    for (std::size_t i = 0; i < 8 * kCommandConnectionsMax; ++i) {
        int fd = connectTo(socketPath());
        ASSERT_GE(fd, 0) << i;
        if (i % 2 == 0) {
            ::send(fd, "\x01", 1, MSG_NOSIGNAL);  // half a header
        }
        idle.push_back(fd);
        // Lets the server accept the new connection, so the cap is checked after each one and not
        // just at the end.
        QCoreApplication::processEvents();
        EXPECT_LE(server->connectionCount(), kCommandConnectionsMax) << i;
    }
    // A command still gets through, and is answered.
    auto sent = exchange(socketPath(), encodeCommand({CommandKind::Toggle, ""}));
    // With the cap reached, a new connection must still find a place; which idle one gives way is
    // left open.
    ASSERT_TRUE(ready(sent));
    EXPECT_EQ(sent.get().answer, encodeAnswer({CommandReply::Done, {}, 0}));
    EXPECT_LE(server->connectionCount(), kCommandConnectionsMax);
    for (int fd : idle) {
        ::close(fd);
    }
}

// A main window with two memos loaded from a file. Commands go straight to ProgramCommands,
// without a socket, so these tests are about what a command does.
class Commands : public ::testing::Test {
  protected:
    void SetUp() override {
        settings.MemoFont = systemLogFont();
        // Written before the window exists, so that its start finds two memos to load.
        writeFile(path("tacklet.dat"), formatDataFile(kMemos));
        window = std::make_unique<MainWindow>(windowSystem, settings,
                                              optionsBelow(dir.path(), dir.path()));
        // A failed assertion in SetUp keeps the test body from running, so tests may rely on both
        // memos being there.
        ASSERT_TRUE(startAndWaitForMemos(*window));
        commands = std::make_unique<ProgramCommands>(*window);
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Follows the order of the desk's memos, front first, and not the order in which they were
    // made.
    std::vector<bool> shown() {
        std::vector<bool> out;
        for (MemoWindow* m : window->desk().memos()) {
            out.push_back(m->isVisible());
        }
        return out;
    }
    // The answer, once it comes: at once, or for a save once the disk has answered.
    CommandAnswer run(CommandKind kind, std::string text = {}) {
        // Shared with the callback, because an answer may come after the wait has given up and
        // this function has returned; a plain local would be gone by then.
        auto got = std::make_shared<std::optional<CommandAnswer>>();
        commands->run({kind, std::move(text)}, [got](const CommandAnswer& a) { *got = a; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return got->has_value(); }, 60000));
        // Without an answer the expectation above has already failed; the empty value just lets
        // the test go on.
        return got->value_or(CommandAnswer{});
    }
    CommandReply reply(CommandKind kind, std::string text = {}) {
        return run(kind, std::move(text)).reply;
    }
    bool aBoxIsOpen() const { return !testing::openMessageBoxes().empty(); }

    // The digit at the start of each text is not part of what the edit dialog shows: "2two" is
    // edited as "two".
    const std::vector<MemoRecord> kMemos{{100, 80, 120, 40, "1one"}, {300, 200, 150, 60, "2two"}};
    QTemporaryDir dir;
    WindowSystem windowSystem{testing::kQuickPlacement};
    Settings settings;
    std::unique_ptr<MainWindow> window;
    // Declared after the window it was made from, so that it is destroyed first.
    std::unique_ptr<ProgramCommands> commands;
};

TEST_F(Commands, HideShowAndToggleEveryMemoAndHiddenOnesAreSavedAsEver) {
    // Hiding or showing twice changes nothing. Toggle goes by what is visible: after two HideAll
    // steps it shows both memos, and the next Toggle hides both.
    struct Step {
        CommandKind kind;
        std::vector<bool> shown;
    } steps[] = {
        {CommandKind::HideAll, {false, false}}, {CommandKind::HideAll, {false, false}},
        {CommandKind::Toggle, {true, true}},    {CommandKind::Toggle, {false, false}},
        {CommandKind::ShowAll, {true, true}},   {CommandKind::ShowAll, {true, true}},
    };
    const std::vector<MemoWindow*> order = window->desk().memos();
    for (const Step& step : steps) {
        EXPECT_EQ(reply(step.kind), CommandReply::Done);
        EXPECT_EQ(shown(), step.shown) << static_cast<int>(step.kind);
        // The stacking stays as it was.
        EXPECT_EQ(window->desk().memos(), order);
    }
    // One memo hidden by hand: toggling hides the other too.
    window->desk().memos()[0]->hide();
    // With one memo still visible Toggle hides; it shows memos when none is visible.
    EXPECT_EQ(reply(CommandKind::Toggle), CommandReply::Done);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false}));
    EXPECT_EQ(reply(CommandKind::Save), CommandReply::Done);
    // Visibility does not decide what is saved: both memos are hidden at this point and both are
    // in the file.
    EXPECT_EQ(parseDataFile(readFile(path("tacklet.dat"))).records.size(), 2u);
}

TEST_F(Commands, NewTakesAnyTextAndItsDialogAsksAtOkWhatTheFileCannotHold) {
    // Has to be waiting before the command is given, as the question comes while the dialog's OK
    // click is being handled.
    MessageBoxAnswer question(QMessageBox::Yes);
    WhenShown<MemoDialog> confirm(
        [&](MemoDialog* d) { d->control<QAbstractButton>(IDC_MEMO_OK)->click(); });
    EXPECT_EQ(reply(CommandKind::New, "Grüße\r\n😀"), CommandReply::Done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirm.ran(); }, 10000));
    // Two memos came from the file, so the new one makes three.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->desk().count() == 3; }, 10000));
    EXPECT_TRUE(question.seen());
    EXPECT_EQ(window->desk().memos()[0]->windowText(), "1Grüße\r\n😀");
    EXPECT_EQ(reply(CommandKind::Save), CommandReply::Done);
    const std::string saved = readFile(path("tacklet.dat"));
    // The emoji does not exist in the file's former encoding, so the file is written as UTF-8 from
    // now on.
    EXPECT_EQ(encodingOf(saved), TextEncoding::Utf8);
    EXPECT_EQ(parseDataFile(saved).records, window->desk().records());
    // The previous file is kept beside the new one, byte for byte as SetUp wrote it.
    EXPECT_EQ(readFile(path("tacklet.dat.cp932")), formatDataFile(kMemos));
}

TEST_F(Commands, NewOpensTheEditDialogWithTheTextInIt) {
    std::string typedIn;
    WhenShown<MemoDialog> confirm([&](MemoDialog* d) {
        typedIn = d->textBox()->memoText();
        d->control<QAbstractButton>(IDC_MEMO_OK)->click();
    });
    // Done does not mean that the memo exists yet: the dialog runs from the event loop afterwards,
    // hence the waits for the script and then for the third memo.
    EXPECT_EQ(reply(CommandKind::New, "日本\r\nmilk"), CommandReply::Done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirm.ran(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->desk().count() == 3; }, 10000));
    EXPECT_EQ(typedIn, "日本\r\nmilk");
    EXPECT_EQ(window->desk().memos()[0]->windowText(), "1日本\r\nmilk");
    // The text was for that memo only: the icon's next new memo starts empty.
    WhenShown<MemoDialog> cancel([&](MemoDialog* d) {
        typedIn = d->textBox()->memoText();
        d->control<QAbstractButton>(IDC_MEMO_CANCEL)->click();
    });
    window->openIcon();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancel.ran(); }, 10000));
    // typedIn still held the earlier text, so an empty value proves that the second dialog was
    // read.
    EXPECT_EQ(typedIn, "");
}

// The new text starts with a blank line and contains an ampersand, to show how a label is made
// from a memo's text.
TEST_F(Commands, TheMenuListsTheMemosNewestFirstAndAChosenOneComesIntoViewForEditing) {
    WhenShown<MemoDialog> made(
        [&](MemoDialog* d) { d->control<QAbstractButton>(IDC_MEMO_OK)->click(); });
    EXPECT_EQ(reply(CommandKind::New, "  \r\nnewest & best\r\nsecond line"), CommandReply::Done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return made.ran(); }, 10000));
    ASSERT_EQ(window->desk().count(), 3u);
    // Looked up by its text, since its place in the list depends on the stacking.
    MemoWindow* two = nullptr;
    for (MemoWindow* m : window->desk().memos()) {
        if (m->windowText() == "2two") {
            two = m;
        }
    }
    ASSERT_NE(two, nullptr);
    // Lost far off the screen, behind the others.
    two->placeAt(QPoint(-5000, 4000));
    window->desk().toBack(two);

    MemoListMenu* list = window->memoList();
    list->refresh();
    QStringList labels;
    for (QAction* item : list->items()) {
        labels << item->text();
        EXPECT_TRUE(item->isEnabled());
    }
    // The label takes the first line that is not blank. Its ampersand is doubled, as a single one
    // in a Qt menu marks the shortcut key; the one before the number does just that.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("&1 newest && best"), QStringLiteral("&2 one"),
                                   QStringLiteral("&3 two")}));
    // Below the commands, in the icon's own menu.
    EXPECT_EQ(window->systemMenu()->actions().last(), list->items().last());

    std::string edited;
    bool listDisabledMeanwhile = false;
    WhenShown<MemoDialog> editing([&](MemoDialog* d) {
        edited = d->textBox()->memoText();
        list->refresh();
        // Starts from whether there are items at all, so an empty list cannot pass as a disabled
        // one.
        listDisabledMeanwhile = !list->items().isEmpty();
        for (QAction* item : list->items()) {
            listDisabledMeanwhile = listDisabledMeanwhile && !item->isEnabled();
        }
        d->control<QAbstractButton>(IDC_MEMO_CANCEL)->click();
    });
    list->items().last()->trigger();
    // Checked without a wait, because the edit dialog opens and ends inside the trigger call.
    ASSERT_TRUE(editing.ran());
    EXPECT_EQ(edited, "two");
    EXPECT_TRUE(listDisabledMeanwhile);
    EXPECT_TRUE(two->isVisible());
    // Choosing the memo undid both steps above: it is in front again, and its whole rectangle lies
    // within the available screen.
    EXPECT_EQ(window->desk().memos().front(), two);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(two->geometry()))
        << two->geometry().x() << "," << two->geometry().y();
}

// With 150 more memos than the two loaded, the list must stop at what fits into one column of the
// menu.
TEST_F(Commands, TheMenuListsAsManyMemosAsTheScreenHasRoomFor) {
    for (int i = 0; i < 150; ++i) {
        ASSERT_EQ(
            window->desk().createStoredMemo("3memo " + std::to_string(i), {10, 10, 60, 30}).outcome,
            CreateOutcome::Created);
    }
    MemoListMenu* list = window->memoList();
    list->refresh();
    QMenu* menu = window->systemMenu();
    const int room = QGuiApplication::primaryScreen()->availableGeometry().height();
    // Guards against a list that passes the limits below merely by being nearly empty.
    ASSERT_GT(list->items().size(), 5);
    EXPECT_LT(list->items().size(), 150);
    // In one column, within the screen.
    const QRect first = menu->actionGeometry(menu->actions().constFirst());
    const QRect last = menu->actionGeometry(list->items().constLast());
    EXPECT_EQ(last.left(), first.left());
    EXPECT_LT(last.bottom(), room);
    // One more would not fit.
    EXPECT_GT(last.bottom() + 2 * last.height(), room - first.top());
}

// Gives the six commands from inside an open edit dialog; each must be turned away as Busy and
// leave memos and file alone.
TEST_F(Commands, NoneRunsWhileADialogIsOpenAndNothingChanges) {
    const std::string before = readFile(path("tacklet.dat"));
    std::vector<CommandReply> replies;
    std::vector<std::vector<bool>> seen;
    WhenShown<MemoDialog> whileOpen([&](MemoDialog* d) {
        for (CommandKind kind : {CommandKind::New, CommandKind::ShowAll, CommandKind::HideAll,
                                 CommandKind::Toggle, CommandKind::Save, CommandKind::Quit}) {
            replies.push_back(reply(kind, kind == CommandKind::New ? "x" : ""));
            seen.push_back(shown());
        }
        d->control<QAbstractButton>(IDC_MEMO_CANCEL)->click();
    });
    // Opens the edit dialog for the front memo through the event loop. Qt owns the posted event
    // and deletes it.
    QCoreApplication::postEvent(window->desk().memos()[0], new MemoEditEvent(false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return whileOpen.ran(); }, 10000));
    for (std::size_t i = 0; i < replies.size(); ++i) {
        EXPECT_EQ(replies[i], CommandReply::Busy) << i;
        // The memo being edited is hidden while its dialog is open; the other stays.
        EXPECT_EQ(seen[i], (std::vector<bool>{false, true})) << i;
    }
    // A Quit or a save that had been put off rather than refused would get its chance to run here,
    // before the checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->session().quitting());
    EXPECT_EQ(window->desk().count(), 2u);
    EXPECT_EQ(readFile(path("tacklet.dat")), before);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true}));
}

TEST_F(Commands, SaveAnswersOnceTheMemosAreOnDiskAndQuitSavesAndEnds) {
    // With the old file gone, a file found after the answer must come from this save.
    QFile::remove(path("tacklet.dat"));
    // As the user moves it through the window manager.
    MemoWindow* memo = window->desk().memos()[0];
    // The move has to wait until the window has been placed, or the initial placement could
    // override it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo->placed(); }, 10000));
    memo->move(10, 20);
    EXPECT_EQ(reply(CommandKind::Save), CommandReply::Done);
    auto saved = parseDataFile(readFile(path("tacklet.dat"))).records;
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(QPoint(saved[0].left, saved[0].top), QPoint(10, 20));

    // A save that fails answers with the file and why, and shows no box: the one who asked
    // is told. Quit then says so too, and the program runs on.
    QFile::remove(path("tacklet.dat"));
    // A directory under the file's name makes writing fail with EISDIR, whatever the rights of the
    // user running the test.
    QDir(dir.path()).mkdir(QStringLiteral("tacklet.dat"));
    const CommandAnswer failed{CommandReply::Failed, path("tacklet.dat").toStdString(), EISDIR};
    // Compares the reply, the path and the error number, so the caller learns which file failed
    // and why.
    EXPECT_EQ(run(CommandKind::Save), failed);
    EXPECT_EQ(run(CommandKind::Quit), failed);
    QCoreApplication::processEvents();
    EXPECT_FALSE(aBoxIsOpen());
    // The failed Quit must not leave the session on its way out, since the memos are not on disk.
    EXPECT_FALSE(window->session().quitting());
    {
        // Nobody at the screen was told: the next save by itself that fails says so.
        MessageBoxAnswer told(QMessageBox::Ok);
        // An automatic save has no caller to report to, so its failure must show a box, even
        // though the same failure was already answered twice.
        window->session().saveInBackground(SaveTrigger::Automatic);
        // The write is over after this call, but the box appears through the event loop, so it
        // still has to be waited for.
        window->session().waitForSaves();
        ASSERT_TRUE(QTest::qWaitFor([&] { return told.seen(); }, 60000));
    }
    QDir(dir.path()).rmdir(QStringLiteral("tacklet.dat"));
    // The Quit answered as not done never happens later.
    EXPECT_EQ(reply(CommandKind::Save), CommandReply::Done);
    EXPECT_FALSE(window->session().quitting());
    // The same command that failed above now saves first and then ends the session.
    EXPECT_EQ(reply(CommandKind::Quit), CommandReply::Done);
    EXPECT_TRUE(window->session().quitting());
    EXPECT_EQ(parseDataFile(readFile(path("tacklet.dat"))).records.size(), 2u);
}

// Which save put up the box that says it failed.
enum class FailedSave { IconsSave, Automatic, IconsSaveWhileAnotherWaits };

struct BoxCase {
    const char* name;
    FailedSave save;
};

// The test library finds this function by the type's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.name;
}

// Adds a parameter to the Commands fixture, so that the same window and memos serve each way of
// raising the box.
class CommandsBehindABox : public Commands, public ::testing::WithParamInterface<BoxCase> {};

// A failed save leaves a message box open, and six commands are then given behind it. Each must
// get one Busy at once, and none may take effect after the box closes.
TEST_P(CommandsBehindABox, EveryCommandIsAnsweredAtOnceAndNoneRunsLater) {
    QFile::remove(path("tacklet.dat"));
    QDir(dir.path()).mkdir(QStringLiteral("tacklet.dat"));
    switch (GetParam().save) {
        case FailedSave::IconsSave:
            window->commands().save->trigger();
            break;
        case FailedSave::Automatic:
            window->session().saveInBackground(SaveTrigger::Automatic);
            break;
        case FailedSave::IconsSaveWhileAnotherWaits:
            // Both are told one outcome: one box.
            window->session().saveInBackground(SaveTrigger::Automatic);
            window->commands().save->trigger();
            break;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return aBoxIsOpen(); }, 60000));
    // Compared again at the end, to show that no refused New, ShowAll or HideAll changed the memos
    // or their stacking.
    const std::vector<MemoWindow*> memos = window->desk().memos();
    // Every answer each command got, kept past the loop: one that came late would be seen.
    std::vector<std::pair<CommandKind, std::shared_ptr<std::vector<CommandAnswer>>>> answers;
    for (CommandKind kind : {CommandKind::New, CommandKind::ShowAll, CommandKind::HideAll,
                             CommandKind::Toggle, CommandKind::Save, CommandKind::Quit}) {
        // Collects a list instead of a single value, so that a second answer is kept as well and
        // can be counted later.
        auto got = std::make_shared<std::vector<CommandAnswer>>();
        answers.emplace_back(kind, got);
        // Calls run on the commands directly: the fixture's own run() handles events while it
        // waits, which would hide an answer that came late.
        commands->run({kind, kind == CommandKind::New ? "x" : ""},
                      [got](const CommandAnswer& a) { got->push_back(a); });
        // Answered before control returns: nothing waits for the box.
        EXPECT_EQ(*got, (std::vector<CommandAnswer>{{CommandReply::Busy, {}, 0}}))
            << static_cast<int>(kind);
    }
    // Neither the refused commands nor the second save in the third case may add a box of their
    // own.
    EXPECT_EQ(testing::openMessageBoxes().size(), 1u);
    {
        MessageBoxAnswer close(QMessageBox::Ok);
        ASSERT_TRUE(QTest::qWaitFor([&] { return close.seen(); }, 60000));
    }
    // The answer to the box is given from within its own event handling, so the box may take a
    // moment longer to disappear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !aBoxIsOpen(); }, 60000));
    for (const auto& [kind, got] : answers) {
        EXPECT_EQ(got->size(), 1u) << static_cast<int>(kind) << ": answered once, not again later";
    }
    QDir(dir.path()).rmdir(QStringLiteral("tacklet.dat"));
    // Once the box is gone, commands run again; none of those refused ran meanwhile.
    EXPECT_EQ(reply(CommandKind::Save), CommandReply::Done);
    EXPECT_FALSE(window->session().quitting());
    EXPECT_EQ(window->desk().memos(), memos);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true}));
    // Reads back the original two memos: the refused New left no third one in the file.
    EXPECT_TRUE(sameMemos(parseDataFile(readFile(path("tacklet.dat"))).records, kMemos));
}

// The names become part of the test names, which may hold letters, digits and underscores but no
// spaces; that is why they are written as one word.
INSTANTIATE_TEST_SUITE_P(Saves, CommandsBehindABox,
                         ::testing::Values(BoxCase{"TheIconsSave", FailedSave::IconsSave},
                                           BoxCase{"AnAutomaticSave", FailedSave::Automatic},
                                           BoxCase{"TheIconsSaveWhileAnAutomaticOneWaits",
                                                   FailedSave::IconsSaveWhileAnotherWaits}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Commands, NewMakesItsMemoWithItsTextOrIsRefused) {
    // Two at the same moment: the first is made, the second refused, as a third once the
    // first one's dialog is open.
    std::string typedIn;
    std::vector<CommandReply> whileOpen;
    // While this dialog is open a third New is tried from inside it, and must be refused without
    // disturbing the first.
    WhenShown<MemoDialog> confirm([&](MemoDialog* d) {
        typedIn = d->textBox()->memoText();
        whileOpen.push_back(reply(CommandKind::New, "third"));
        d->control<QAbstractButton>(IDC_MEMO_OK)->click();
    });
    EXPECT_EQ(reply(CommandKind::New, "first"), CommandReply::Done);
    // Refused although no dialog is open yet: the first New has been accepted and its dialog is
    // still to come from the event loop.
    EXPECT_EQ(reply(CommandKind::New, "second"), CommandReply::Busy);
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirm.ran(); }, 10000));
    EXPECT_EQ(typedIn, "first");
    EXPECT_EQ(whileOpen, (std::vector<CommandReply>{CommandReply::Busy}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->desk().count() == 3; }, 10000));
    // The refused texts left no memo behind; the front one carries the first text.
    EXPECT_EQ(window->desk().memos()[0]->windowText(), "1first");
    // And once it is done, the next one is made.
    WhenShown<MemoDialog> next([&](MemoDialog* d) {
        typedIn = d->textBox()->memoText();
        d->control<QAbstractButton>(IDC_MEMO_OK)->click();
    });
    // The text that was refused before is accepted now, which shows that the refusal ended with
    // the first dialog.
    EXPECT_EQ(reply(CommandKind::New, "second"), CommandReply::Done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return next.ran(); }, 10000));
    EXPECT_EQ(typedIn, "second");
}

}  // namespace
}  // namespace tacklet
