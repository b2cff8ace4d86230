// How the program ends, and whether it can start: every way a user ends it leaves the memos
// saved, the lock given up and (in the sanitizer build) nothing reported; a lost display
// still saves; a dialog open at the end keeps what was typed; a lock that another user could
// have planted stops nothing, and a lock that cannot be made is said. These tests also run in
// the AddressSanitizer build.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <ostream>

#include "core/app/instance_lock.h"
#include "core/res/string_table.h"
#include "harness.h"

namespace tacklet::e2e {
namespace {

const std::vector<MemoRecord> kMemos{
    {100, 90, 140, 50, "1first"},
    {400, 300, 160, 60, "2second"},
};

// What a sanitizer says when it finds something.
bool sanitizerReported(const QString& errors) {
    return errors.contains(QStringLiteral("AddressSanitizer")) ||
           errors.contains(QStringLiteral("LeakSanitizer")) ||
           errors.contains(QStringLiteral("runtime error:"));
}

// The signals that some thread of the process blocks: a process started from that thread
// would inherit them blocked.
quint64 blockedInSomeThread(qint64 pid) {
    quint64 blocked = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks + QLatin1Char('/') + task + QStringLiteral("/status"));
        if (status.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromLatin1(status.readAll());
            blocked |= text.section(QStringLiteral("SigBlk:"), 1)
                           .section(QLatin1Char('\n'), 0, 0)
                           .trimmed()
                           .toULongLong(nullptr, 16);
        }
    }
    return blocked;
}

constexpr quint64 bit(int signalNumber) {
    return quint64{1} << (signalNumber - 1);
}

enum class Ending { CloseFromTheMenu, Termination, HangUp, QuitCommand };

struct EndingCase {
    const char* name;
    bool tray;
    Ending ending;
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

class EndingE2e : public ProgramTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingE2e, TheMemosAreSavedTheLockGoesAndNothingIsReported) {
    const EndingCase& c = GetParam();
    install.writeFile(install.dataFile(), formatDataFile(kMemos));
    if (c.tray) {
        ASSERT_TRUE(x.startTray()) << "no system tray";
        ASSERT_TRUE(program.start());
    } else {
        ASSERT_NO_FATAL_FAILURE(startProgram());
    }
    auto first = x.waitForWindow(QStringLiteral("^first$"));
    ASSERT_TRUE(first);
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^second$")));
    EXPECT_EQ(c.tray, icon.isEmpty()) << "a tray icon, or the desktop icon";
    ASSERT_TRUE(QFile::exists(install.lockPath()));
    EXPECT_EQ(blockedInSomeThread(program.pid()) & (bit(SIGTERM) | bit(SIGHUP) | bit(SIGINT)), 0u)
        << "what the program starts would ignore them";

    switch (c.ending) {
        case Ending::CloseFromTheMenu:
            ASSERT_TRUE(chooseFromMenu(QStringLiteral("c")));
            break;
        case Ending::Termination:
            program.signal(SIGTERM);
            break;
        case Ending::HangUp:
            program.signal(SIGHUP);
            break;
        case Ending::QuitCommand: {
            CommandResult quit = tacklet({QStringLiteral("--quit")});
            EXPECT_EQ(quit.exitCode, 0) << quit.err.toStdString();
            EXPECT_FALSE(sanitizerReported(quit.err)) << quit.err.toStdString();
            break;
        }
    }
    EXPECT_EQ(program.waitForExit(), 0);
    const QString errors = program.errorOutput();
    EXPECT_FALSE(sanitizerReported(errors)) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(install.lockPath()));
    // Saved front to back: the memo shown last is in front.
    EXPECT_EQ(savedMemos(), (std::vector<MemoRecord>{kMemos[1], kMemos[0]}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndingE2e,
    ::testing::Values(EndingCase{"DesktopIconClose", false, Ending::CloseFromTheMenu},
                      EndingCase{"DesktopIconTermination", false, Ending::Termination},
                      EndingCase{"TrayTermination", true, Ending::Termination},
                      EndingCase{"TrayHangUp", true, Ending::HangUp},
                      EndingCase{"DesktopIconQuitCommand", false, Ending::QuitCommand}),
    [](const auto& info) { return std::string(info.param.name); });

class LifecycleE2e : public ProgramTest {};

TEST_F(LifecycleE2e, ALostDisplaySavesWhatWasPendingAndGivesUpTheLock) {
    install.writeFile(install.dataFile(), formatDataFile(kMemos));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    auto first = x.waitForWindow(QStringLiteral("^first$"));
    ASSERT_TRUE(first);
    // A drag, and the display gone well before the automatic save would come.
    x.drag(x.geometry(*first).center(), x.geometry(*first).center() + QPoint(30, 20));
    ASSERT_TRUE(waitUntil([&] { return x.geometry(*first).topLeft() == QPoint(130, 110); }));
    x.killServer();
    // Qt ends the program itself when its display goes; a crash would be -1.
    EXPECT_NE(program.waitForExit(), -1);
    const QString errors = program.errorOutput();
    EXPECT_FALSE(sanitizerReported(errors)) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(install.lockPath()));
    // The memo dragged came to the front.
    EXPECT_EQ(savedMemos(), (std::vector<MemoRecord>{{130, 110, 140, 50, "1first"}, kMemos[1]}));
}

TEST_F(LifecycleE2e, ATerminationWithTheNewMemoDialogOpenKeepsWhatWasTyped) {
    install.writeFile(install.dataFile(), formatDataFile(kMemos));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^first$")));
    ASSERT_TRUE(chooseFromMenu(QStringLiteral("e")));
    auto editor = x.waitForWindow(QStringLiteral("^メモの編集$"));
    ASSERT_TRUE(editor);
    ASSERT_TRUE(x.waitForFocus(*editor));
    x.type(QStringLiteral("unsaved"));
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    auto saved = savedMemos();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[2].text, "1unsaved");  // at the back, where a new memo starts
    EXPECT_FALSE(sanitizerReported(program.errorOutput()));
}

TEST_F(LifecycleE2e, ANewMemoInItsFirstEditAtTheEndIsKeptWhereItWouldShowAndFitted) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    // As OK would show it, in another run of the same memo.
    CommandResult made = tacklet({QStringLiteral("--new"), QStringLiteral("two\nlines")});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    auto editor = x.waitForWindow(QStringLiteral("^メモの編集$"));
    ASSERT_TRUE(editor);
    ASSERT_TRUE(x.waitForFocus(*editor));
    x.key(QStringLiteral("alt+o"));
    auto shown = x.waitForWindow(QStringLiteral("^two lines$"));
    ASSERT_TRUE(shown);
    const QRect confirmed = x.geometry(*shown);
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    ASSERT_EQ(savedMemos().size(), 1u);
    install.writeFile(install.dataFile(), "");

    TackletProcess next(x, install);
    ASSERT_TRUE(next.start());
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^Tacklet$")));
    made = tacklet({QStringLiteral("--new"), QStringLiteral("two\nlines")});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^メモの編集$")));
    next.signal(SIGTERM);
    EXPECT_EQ(next.waitForExit(), 0);
    auto saved = savedMemos();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].text, "1two\r\nlines");
    // The size OK gives it, and a place on the screen, not the corner of the screen.
    EXPECT_EQ(QSize(saved[0].width, saved[0].height), confirmed.size());
    EXPECT_TRUE(QRect(QPoint(0, 0), XSession::screenSize())
                    .contains(QRect(saved[0].left, saved[0].top, saved[0].width, saved[0].height)));
    EXPECT_NE(QPoint(saved[0].left, saved[0].top), QPoint(0, 0));
}

TEST_F(LifecycleE2e, TheLockFileIsTheUsersAloneWhateverTheUmask) {
    QProcessEnvironment env = install.environment(x);
    program.setUmask(0);
    ASSERT_NO_FATAL_FAILURE(startProgram(env));
    struct stat st {};
    ASSERT_EQ(::stat(install.lockPath().toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
}

// A later start that finds no program running (`tacklet --save`) holds the lock for a moment
// before it ends; a start of the program that meets it then still runs.
TEST_F(LifecycleE2e, AStartThatMeetsTheLockHeldForAMomentStillRuns) {
    auto held = std::make_unique<InstanceLock>(install.lockPath().toStdString());
    ASSERT_EQ(held->acquire(StringTable()), InstanceLock::Outcome::Acquired);
    ASSERT_TRUE(program.start());
    // Held, and nobody listens: the start waits for either.
    EXPECT_EQ(program.waitForExit(1s), -1)
        << "the start ended: " << program.errorOutput().toStdString();
    held.reset();
    ASSERT_TRUE(waitUntil([&] { return tacklet({QStringLiteral("--save")}).exitCode == 0; }));
    // A later start without a command, with the program running, ends at once.
    EXPECT_EQ(tacklet({}).exitCode, 0);
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
}

// A later start in another environment than the running program's.
struct EnvironmentCase {
    const char* name;
    std::function<void(const TackletInstall&, QProcessEnvironment&)> change;
};

void PrintTo(const EnvironmentCase& c, std::ostream* out) {
    *out << c.name;
}

class OneProgramE2e : public ProgramTest, public ::testing::WithParamInterface<EnvironmentCase> {};

TEST_P(OneProgramE2e, ALaterStartInAnotherEnvironmentReachesTheRunningProgram) {
    install.writeFile(install.dataFile(), formatDataFile(kMemos));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^first$")));
    QProcessEnvironment env = install.environment(x);
    GetParam().change(install, env);
    // A command goes to the program that runs on these memos...
    CommandResult hidden = tacklet({QStringLiteral("--hide-all")}, env);
    EXPECT_EQ(hidden.exitCode, 0) << hidden.err.toStdString();
    EXPECT_TRUE(waitUntil([&] { return x.findWindows(QStringLiteral("^first$")).isEmpty(); }));
    // ...and a start without one shows nothing and ends: still one icon.
    CommandResult again = tacklet({}, env);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(x.findWindows(QStringLiteral("^Tacklet$")).size(), 1);
    EXPECT_EQ(tacklet({QStringLiteral("--quit")}, env).exitCode, 0);
    EXPECT_EQ(program.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, OneProgramE2e,
    ::testing::Values(EnvironmentCase{"NoRuntimeDirectory",
                                      [](const TackletInstall&, QProcessEnvironment& env) {
                                          env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
                                      }},
                      EnvironmentCase{"AnotherRuntimeDirectory",
                                      [](const TackletInstall& i, QProcessEnvironment& env) {
                                          QString other = i.path(QStringLiteral("other-runtime"));
                                          QDir().mkpath(other);
                                          QFile::setPermissions(other, QFile::ReadOwner |
                                                                           QFile::WriteOwner |
                                                                           QFile::ExeOwner);
                                          env.insert(QStringLiteral("XDG_RUNTIME_DIR"), other);
                                      }},
                      EnvironmentCase{"ARuntimeDirectoryOpenToAll",
                                      [](const TackletInstall& i, QProcessEnvironment& env) {
                                          QString open = i.path(QStringLiteral("open-runtime"));
                                          QDir().mkpath(open);
                                          ::chmod(open.toLocal8Bit().constData(), 01777);
                                          env.insert(QStringLiteral("XDG_RUNTIME_DIR"), open);
                                      }},
                      EnvironmentCase{"NoCacheDirectoryAndNoHome",
                                      [](const TackletInstall&, QProcessEnvironment& env) {
                                          env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
                                          env.remove(QStringLiteral("XDG_CACHE_HOME"));
                                          env.insert(QStringLiteral("HOME"),
                                                     QStringLiteral("/nonexistent"));
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// The lock cannot be made: a directory where its file should be.
class LockFailedE2e : public ProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(LockFailedE2e, ASignalEndsTheProgramWhileTheBoxIsOpen) {
    ASSERT_TRUE(QDir().mkpath(install.lockPath()));
    ASSERT_TRUE(program.start());
    auto box = x.waitForWindow(QStringLiteral("^Tacklet$"));
    ASSERT_TRUE(box);
    program.signal(GetParam());
    EXPECT_EQ(program.waitForExit(), 1);
    EXPECT_TRUE(
        program.errorOutput().contains(QStringLiteral("二重起動を防ぐためのロックファイル")));
    QDir().rmdir(install.lockPath());
}

INSTANTIATE_TEST_SUITE_P(Signals, LockFailedE2e, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM  ? "Termination"
                                                : info.param == SIGHUP ? "HangUp"
                                                                       : "Interrupt");
                         });

// Another user on the same machine, as root can act for one.
constexpr uid_t kOtherUser = 65534;

struct LockCase {
    const char* name;
    // Sets up the directories another user could have taken, and the environment.
    std::function<void(const TackletInstall&, QProcessEnvironment&)> setUp;
};

void PrintTo(const LockCase& c, std::ostream* out) {
    *out << c.name;
}

QString othersDirectory(const TackletInstall& install, const char* name, mode_t mode) {
    QString dir = install.path(QString::fromLatin1(name));
    QDir().mkpath(dir);
    EXPECT_EQ(::chown(dir.toLocal8Bit().constData(), kOtherUser, kOtherUser), 0);
    ::chmod(dir.toLocal8Bit().constData(), mode);
    return dir;
}

// A file of another user's, as a sync tool might carry it from the other machine.
void othersFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1\ntacklet\nhost\n");
    file.close();
    ::chown(path.toLocal8Bit().constData(), kOtherUser, kOtherUser);
}

class LockE2e : public ProgramTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockE2e, NoOtherUserCanKeepTheProgramFromStarting) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "setting up another user's directories needs root";
    }
    const LockCase& c = GetParam();
    QProcessEnvironment env = install.environment(x);
    c.setUp(install, env);
    ASSERT_TRUE(program.start(env));
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^Tacklet$"))) << "no icon";
    EXPECT_TRUE(QFile::exists(install.lockPath()));
    // Nothing of the lock's is in the memo folder, which a sync tool may share.
    EXPECT_FALSE(install.lockPath().startsWith(install.memoDir()));
    EXPECT_FALSE(install.socketPath().startsWith(install.memoDir()));
    // Commands reach it.
    EXPECT_EQ(tacklet({QStringLiteral("--hide-all")}).exitCode, 0);
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    SecondUser, LockE2e,
    ::testing::Values(LockCase{"ALockInTheSharedTemporaryDirectory",
                               [](const TackletInstall& i, QProcessEnvironment& env) {
                                   // Where the lock once went without a runtime directory.
                                   QString shared = i.path(QStringLiteral("tmp"));
                                   QDir().mkpath(shared);
                                   ::chmod(shared.toLocal8Bit().constData(), 01777);
                                   othersFile(shared + QStringLiteral("/tacklet.lock"));
                                   // Qt's own runtime directory there, taken first, sends it there.
                                   othersDirectory(i, "tmp/runtime-root", 0700);
                                   env.insert(QStringLiteral("TMPDIR"), shared);
                                   env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
                               }},
                      LockCase{"ARuntimeDirectoryOfAnotherUser",
                               [](const TackletInstall& i, QProcessEnvironment& env) {
                                   env.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                                              othersDirectory(i, "theirs", 0777));
                               }},
                      LockCase{"TheLockAndSocketOfAnotherMachineInTheMemoFolder",
                               [](const TackletInstall& i, QProcessEnvironment& env) {
                                   env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
                                   QDir().mkpath(i.memoDir());
                                   othersFile(i.memoPath(QStringLiteral("tacklet.lock")));
                                   othersFile(i.memoPath(QStringLiteral("tacklet.socket")));
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tacklet::e2e
