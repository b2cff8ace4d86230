// Commands from a shell to the running program: each does what it says and answers once done,
// none runs while a dialog is open, and a start with --new or --show-all starts the program
// when none runs. The socket takes nothing that is not a command.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>
#include <ostream>

#include "core/app/command_message.h"
#include "core/store/data_file.h"
#include "harness.h"

namespace tacklet::e2e {
namespace {

// The first character of each text is not part of the title: "1alpha" is looked for on the screen
// as a window titled "alpha".
const std::vector<MemoRecord> kMemos{{100, 100, 160, 60, "1alpha"}, {500, 100, 160, 60, "2beta"}};
// Anchored at both ends, so only these two whole titles count. A memo made by a test, such as
// "from the shell", leaves the count of shown memos at 2.
const QString kMemoTitles = QStringLiteral("^(alpha|beta)$");
const QString kEditTitle = QStringLiteral("^メモの編集$");

class CommandsE2e : public ProgramTest {
  protected:
    // The data file is written before any program starts, so the first start reads these two memos
    // whether a test calls startWithMemos() or starts the program itself.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        install.writeFile(install.dataFile(), formatDataFile(kMemos));
    }
    // An ASSERT in a helper returns from the helper only, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop their own test too. It returns once both memo windows are
    // there, which gives the later counts a known start.
    void startWithMemos() {
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_TRUE(waitUntil([&] { return shownMemos() == 2; }));
    }
    int shownMemos() const { return static_cast<int>(x.findWindows(kMemoTitles).size()); }
    ::testing::AssertionResult done(const CommandResult& r) const {
        // A command that was carried out is silent: exit code 0 with nothing on either output. Any
        // text at all counts as a failure, even with exit code 0.
        if (r.exitCode == 0 && r.out.isEmpty() && r.err.isEmpty()) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "exit " << r.exitCode << ", said " << (r.out + r.err).toStdString();
    }
};

// Toggling is tried from both states: with all memos hidden it shows both, with both shown it
// hides them. The last step leaves them hidden, so the later start has something to prove.
TEST_F(CommandsE2e, HideShowAndToggleEveryMemoAndHiddenMemosComeBackShown) {
    ASSERT_NO_FATAL_FAILURE(startWithMemos());
    struct Step {
        const char* option;
        int shown;
    } steps[] = {
        {"--hide-all", 0}, {"--toggle", 2}, {"--toggle", 0}, {"--show-all", 2}, {"--hide-all", 0}};
    for (const Step& step : steps) {
        ASSERT_TRUE(done(tacklet({QString::fromLatin1(step.option)}))) << step.option;
        EXPECT_TRUE(waitUntil([&] { return shownMemos() == step.shown; }))
            << step.option << ": " << shownMemos() << " shown";
    }
    // Hidden memos are saved as ever, and the next start shows them.
    ASSERT_TRUE(done(tacklet({QStringLiteral("--quit")})));
    // The first program must be gone before the next start: while one runs, a second start without
    // a command just ends.
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(savedMemos().size(), 2u);
    // Uses the same install, so it reads the file the first program saved, and the commands sent
    // below reach it.
    TackletProcess next(x, install);
    ASSERT_TRUE(next.start());
    EXPECT_TRUE(waitUntil([&] { return shownMemos() == 2; }));
    EXPECT_TRUE(done(tacklet({QStringLiteral("--quit")})));
    EXPECT_EQ(next.waitForExit(), 0);
}

TEST_F(CommandsE2e, NewOpensTheEditDialogWithTheTextGiven) {
    ASSERT_NO_FATAL_FAILURE(startWithMemos());
    ASSERT_TRUE(done(tacklet({QStringLiteral("--new"), QStringLiteral("買い物\nmilk")})));
    auto editor = x.waitForWindow(kEditTitle);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(x.waitForFocus(*editor));
    // The key goes to the focused window, hence the wait for focus before it. Alt+O presses OK,
    // and only then does the memo get a window of its own.
    x.key(QStringLiteral("alt+o"));
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^買い物 milk$")));
    ASSERT_TRUE(done(tacklet({QStringLiteral("--save")})));
    // One text has three forms: the argument has "\n" between its lines, the window title has a
    // space there, and the saved record has "\r\n" there and "1" in front.
    const std::string expected = "1買い物\r\nmilk";
    bool saved = false;
    for (const MemoRecord& r : savedMemos()) {
        saved = saved || r.text == expected;
    }
    EXPECT_TRUE(saved);
    EXPECT_EQ(savedMemos().size(), 3u);
}

TEST_F(CommandsE2e, WhileADialogIsOpenCommandsAreRefusedAndNothingChanges) {
    ASSERT_NO_FATAL_FAILURE(startWithMemos());
    // Opens the version information dialog, which stays open for the whole loop of commands below.
    ASSERT_TRUE(chooseFromMenu(QStringLiteral("b")));
    auto about = x.waitForWindow(QStringLiteral("^Tackletのバージョン情報$"));
    ASSERT_TRUE(about);
    for (const char* option : {"--hide-all", "--toggle", "--new", "--save", "--quit"}) {
        // A refusal exits with 1 and names the open dialog as the reason. That differs from exit
        // code 3, which a command gets when no program runs.
        CommandResult r = tacklet({QString::fromLatin1(option)});
        EXPECT_EQ(r.exitCode, 1) << option;
        EXPECT_TRUE(r.err.contains(QStringLiteral("ダイアログが開いている")))
            << r.err.toStdString();
    }
    EXPECT_EQ(shownMemos(), 2);
    EXPECT_TRUE(x.findWindows(kEditTitle).isEmpty());
    EXPECT_TRUE(program.running());
    ASSERT_TRUE(x.waitForFocus(*about));
    x.key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil(
        [&] { return x.findWindows(QStringLiteral("^Tackletのバージョン情報$")).isEmpty(); }));
    // The same command was refused above. It is sent only after the dialog's window has gone,
    // since a dialog still closing could have it refused again.
    ASSERT_TRUE(done(tacklet({QStringLiteral("--hide-all")})));
    EXPECT_TRUE(waitUntil([&] { return shownMemos() == 0; }));
}

TEST_F(CommandsE2e, SaveAnswersOnceTheMemosAreOnDiskAndQuitOnceTheyAreSaved) {
    ASSERT_NO_FATAL_FAILURE(startWithMemos());
    // A second start without a command ends at once and says nothing.
    EXPECT_TRUE(done(tacklet({})));
    EXPECT_TRUE(program.running());
    // With the file removed, two records can be read back only if the command wrote them. They are
    // read without waiting, so an answer sent before the save was finished would fail the test.
    QFile::remove(install.dataFile());
    ASSERT_TRUE(done(tacklet({QStringLiteral("--save")})));
    EXPECT_EQ(savedMemos().size(), 2u);
    QFile::remove(install.dataFile());
    ASSERT_TRUE(done(tacklet({QStringLiteral("--quit")})));
    // Read before waiting for the exit: the answer to --quit itself must mean that the memos are
    // on disk.
    EXPECT_EQ(savedMemos().size(), 2u);
    EXPECT_EQ(program.waitForExit(), 0);
    // With no program running, --save is not a command that starts one: it ends with exit code 3.
    EXPECT_EQ(tacklet({QStringLiteral("--save")}).exitCode, 3);
}

TEST_F(CommandsE2e, NewOrShowAllStartsTheProgramWhenNoneRuns) {
    // No program runs yet, so this process becomes the program itself, and both saved memos show
    // beside the edit dialog.
    ASSERT_TRUE(program.startWith({QStringLiteral("--new"), QStringLiteral("from the shell")}));
    auto editor = x.waitForWindow(kEditTitle);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(x.waitForFocus(*editor));
    EXPECT_EQ(shownMemos(), 2);
    x.key(QStringLiteral("alt+o"));
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^from the shell$")));
    ASSERT_TRUE(done(tacklet({QStringLiteral("--quit")})));
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(savedMemos().size(), 3u);

    // The first program has ended, so --show-all has to start a new one. The memo made above was
    // saved, which is why three titles are expected.
    TackletProcess shown(x, install);
    ASSERT_TRUE(shown.startWith({QStringLiteral("--show-all")}));
    EXPECT_TRUE(waitUntil([&] {
        return x.findWindows(QStringLiteral("^(alpha|beta|from the shell)$")).size() == 3;
    }));
    ASSERT_TRUE(done(tacklet({QStringLiteral("--quit")})));
    EXPECT_EQ(shown.waitForExit(), 0);
}

// A message box of the program: titled as the icon, but not the icon.
std::optional<QString> waitForBox(const XSession& x, const QString& icon) {
    // Set just before the lambda returns true, so it is read only after a successful wait. If no
    // second window with the title shows in time, the result is empty.
    QString found;
    if (!waitUntil([&] {
            for (const QString& w : x.findWindows(QStringLiteral("^Tacklet$"))) {
                if (w != icon) {
                    found = w;
                    return true;
                }
            }
            return false;
        })) {
        return std::nullopt;
    }
    return found;
}

// Which save put up the box that says it failed.
enum class FailedSave { IconsSave, Automatic, Close };

// The name serves twice: as the end of the test's name and as the text printed for the parameter.
struct BoxCase {
    const char* name;
    FailedSave save;
};

// GoogleTest finds this overload through the namespace of BoxCase. Without it, a failure would
// print the parameter as raw bytes.
void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandsBehindABoxE2e : public CommandsE2e, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(CommandsBehindABoxE2e, EveryCommandAnswersAtOnceAndNoneIsDoneLater) {
    ASSERT_NO_FATAL_FAILURE(startWithMemos());
    // A directory where the data file should be: every save fails.
    QFile::remove(install.dataFile());
    // The file has to be removed first, because a directory cannot be made under a name that is
    // taken.
    QDir().mkdir(install.dataFile());
    switch (GetParam().save) {
        case FailedSave::IconsSave:
            ASSERT_TRUE(chooseFromMenu(QStringLiteral("v")));
            break;
        // The braces give the local variable its own scope. Without them the jump to the next case
        // label would pass its initialisation, which does not compile.
        case FailedSave::Automatic: {
            auto alpha = x.waitForWindow(QStringLiteral("^alpha$"));
            ASSERT_TRUE(alpha);
            // Moves the memo 20 pixels right and down, a change that the program saves without
            // being asked.
            x.drag(x.geometry(*alpha).center(), x.geometry(*alpha).center() + QPoint(20, 20));
            break;
        }
        case FailedSave::Close:
            ASSERT_TRUE(chooseFromMenu(QStringLiteral("c")));
            break;
    }
    auto box = waitForBox(x, icon);
    ASSERT_TRUE(box) << "no message box";
    for (const char* option :
         {"--hide-all", "--toggle", "--show-all", "--new", "--save", "--quit"}) {
        CommandResult r = tacklet({QString::fromLatin1(option)});
        EXPECT_EQ(r.exitCode, 1) << option;
        EXPECT_TRUE(r.err.contains(QStringLiteral("ダイアログが開いている")))
            << option << ": " << r.err.toStdString();
    }
    EXPECT_EQ(shownMemos(), 2);
    EXPECT_TRUE(x.findWindows(kEditTitle).isEmpty());
    // The box is answered: at Close, Cancel keeps the program.
    ASSERT_TRUE(x.waitForFocus(*box));
    x.key(QStringLiteral("Escape"));
    // The icon's window has the same title, so one match means that the box has gone; while it is
    // up there are two.
    ASSERT_TRUE(waitUntil([&] { return x.findWindows(QStringLiteral("^Tacklet$")).size() == 1; }));
    EXPECT_TRUE(program.running());
    // The directory must go before the next --save, which would fail on it as the others did.
    QDir().rmdir(install.dataFile());
    // What was refused never happens: the memos stay shown, no memo is made, the program runs.
    ASSERT_TRUE(done(tacklet({QStringLiteral("--save")})));
    EXPECT_EQ(shownMemos(), 2);
    EXPECT_TRUE(x.findWindows(kEditTitle).isEmpty());
    EXPECT_TRUE(program.running());
    EXPECT_EQ(savedMemos().size(), 2u);
}

// The name function makes test names that end in, for example, "/AnAutomaticSave" instead of an
// index. GoogleTest needs these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Saves, CommandsBehindABoxE2e,
                         ::testing::Values(BoxCase{"TheIconsSave", FailedSave::IconsSave},
                                           BoxCase{"AnAutomaticSave", FailedSave::Automatic},
                                           BoxCase{"Close", FailedSave::Close}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsE2e, AFailedSaveAnswersWithTheFileAndWhyAndAQuitRefusedNeverHappens) {
    ASSERT_NO_FATAL_FAILURE(startWithMemos());
    QFile::remove(install.dataFile());
    QDir().mkdir(install.dataFile());
    // Both messages end with this same reason, that a folder stands where the file should be.
    const QString why = QStringLiteral(": ファイルの場所にフォルダーがあります\n");
    CommandResult save = tacklet({QStringLiteral("--save")});
    EXPECT_EQ(save.exitCode, 1);
    EXPECT_TRUE(
        save.err.contains(install.dataFile() + QStringLiteral(" を保存できませんでした") + why))
        << save.err.toStdString();
    CommandResult quit = tacklet({QStringLiteral("--quit")});
    EXPECT_EQ(quit.exitCode, 1);
    EXPECT_TRUE(quit.err.contains(install.dataFile() +
                                  QStringLiteral(" を保存できなかったので、Tacklet は終了せずに"
                                                 "動いています") +
                                  why))
        << quit.err.toStdString();
    // Told to the one who asked: no box waits on the screen.
    EXPECT_EQ(x.findWindows(QStringLiteral("^Tacklet$")).size(), 1);
    QDir().rmdir(install.dataFile());
    // These commands need a running program, so a quit carried out late would show here as a
    // failure.
    ASSERT_TRUE(done(tacklet({QStringLiteral("--hide-all")})));
    ASSERT_TRUE(done(tacklet({QStringLiteral("--show-all")})));
    EXPECT_TRUE(program.running());
    ASSERT_TRUE(done(tacklet({QStringLiteral("--quit")})));
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(savedMemos().size(), 2u);
}

TEST_F(CommandsE2e, NewCommandsAtTheSameMomentEachMakeTheirMemoOrAreRefused) {
    ASSERT_NO_FATAL_FAILURE(startWithMemos());
    constexpr int kAtOnce = 8;
    // Held by pointer because a QProcess can be neither copied nor moved.
    std::vector<std::unique_ptr<QProcess>> starts;
    for (int i = 0; i < kAtOnce; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(install.environment(x));
        // Nothing is waited for in this loop, so the eight starts overlap. How many get through
        // before a dialog refuses the rest is left open.
        p->start(install.path(QStringLiteral("tacklet")),
                 {QStringLiteral("--new"), QStringLiteral("text%1").arg(i)});
        starts.push_back(std::move(p));
    }
    QStringList made;
    int refused = 0;
    for (int i = 0; i < kAtOnce; ++i) {
        ASSERT_TRUE(starts[i]->waitForFinished(static_cast<int>(kDeadline.count())));
        if (starts[i]->exitCode() == 0) {
            // The text is kept by index, so the checks below look for exactly the memos whose
            // commands reported success.
            made << QStringLiteral("text%1").arg(i);
        } else {
            ++refused;
            EXPECT_TRUE(QString::fromUtf8(starts[i]->readAllStandardError())
                            .contains(QStringLiteral("何もしませんでした")));
        }
    }
    EXPECT_EQ(made.size() + refused, kAtOnce);
    EXPECT_GE(made.size(), 1);
    // Each memo made opens its dialog with its text: OK shows it.
    for (int shown = 0; shown < made.size(); ++shown) {
        auto editor = x.waitForWindow(kEditTitle);
        ASSERT_TRUE(editor) << shown;
        ASSERT_TRUE(x.waitForFocus(*editor));
        x.key(QStringLiteral("alt+o"));
        // The next round looks for the same title, so it could otherwise take this closing dialog
        // for the next one.
        ASSERT_TRUE(waitUntil([&] { return x.findWindows(kEditTitle).isEmpty(); }));
    }
    // Checked after all the dialogs are answered, because the order in which they open is not
    // known.
    for (const QString& text : made) {
        EXPECT_TRUE(x.waitForWindow(QLatin1Char('^') + text + QLatin1Char('$')))
            << text.toStdString();
    }
    ASSERT_TRUE(done(tacklet({QStringLiteral("--quit")})));
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(savedMemos().size(), 2u + made.size());
}

// Sends raw bytes to the socket; what came back before the program closed the connection.
std::string sendRaw(const QString& socketPath, const std::string& bytes) {
    // MSG_NOSIGNAL in the send below keeps a connection closed early by the program from killing
    // the test with SIGPIPE.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and the last byte is never written, so the path stays terminated; a
    // longer one is cut.
    std::strncpy(address.sun_path, socketPath.toLocal8Bit().constData(),
                 sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        // No real answer looks like this, so a failed connection cannot pass for an empty reply.
        return "<no connection>";
    }
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // The deadline is in milliseconds and is cut to whole seconds. It must be at least 1000, since
    // a zero time here means waiting without limit.
    timeval limit{static_cast<time_t>(kDeadline.count() / 1000), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string answer;
    char buffer[16];
    ssize_t n = 0;
    // Ends when the program closes the connection (0) or when the time runs out (-1). Answers
    // longer than the buffer are put together piece by piece.
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}

TEST_F(CommandsE2e, TheSocketIsTheUsersAloneAndTakesNothingButCommands) {
    ASSERT_NO_FATAL_FAILURE(startWithMemos());
    const QString socket = install.socketPath();
    struct stat st {};
    // lstat does not follow a link, so a symbolic link to a socket would fail the next check.
    ASSERT_EQ(::lstat(socket.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_uid, ::getuid());
    // The mask covers the rights of group and others: mode 0600 leaves 0, while 0660 would leave
    // 060.
    EXPECT_EQ(st.st_mode & 077, 0u);
    const std::string refused = encodeAnswer({CommandReply::Refused, {}, 0});
    // The last two start from real commands: a whole HideAll with bytes after it, and a New whose
    // text holds a control character. A valid beginning must not be enough to have anything done.
    for (const std::string& garbage : {std::string("hello\n"), std::string(5000, '\x01'),
                                       encodeCommand({CommandKind::HideAll, ""}) + "and more",
                                       encodeCommand({CommandKind::New, "x\x1a"})}) {
        EXPECT_EQ(sendRaw(socket, garbage), refused);
    }
    // Had the HideAll or the New been carried out, memos would be hidden or an edit dialog would
    // be open.
    EXPECT_EQ(shownMemos(), 2);
    EXPECT_TRUE(x.findWindows(kEditTitle).isEmpty());
    // A command still works, and the memos are as they were.
    ASSERT_TRUE(done(tacklet({QStringLiteral("--quit")})));
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(savedMemos().size(), 2u);
}

}  // namespace
}  // namespace tacklet::e2e
