// End-to-end harness: a private X server with a window manager, the real program copied into a
// temporary directory with its own user directories, and xdotool to drive it.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/store/data_file.h"

namespace tacklet::e2e {

using namespace std::chrono_literals;

// How long to wait for something that should happen. It only runs out when something is broken:
// a busy machine can take many times longer than an idle one.
inline constexpr std::chrono::milliseconds kDeadline = 90s;

// Polls `condition` until it holds or `timeout` passes.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = kDeadline);

struct CommandResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Gives `environment` a home of its own below `home` and the user directories in it (made
// when missing), so that what runs in it writes nothing of the user's.
void giveOwnHome(QProcessEnvironment& environment, const QString& home);

// Runs a program to its end (or the deadline) and says how it went.
CommandResult runToTheEnd(const QString& program, const QStringList& args,
                          const QProcessEnvironment& environment, const QString& directory);

// Xvfb with a window manager (openbox unless asked) on a free display; both end with the object.
// The display is one of TACKLET_E2E_DISPLAYS ("300-399", or one number) when that is set, else any
// free one. fluxbox and icewm come with their panel, which holds a system tray, unless told not
// to; the others have no panel. WestonXWayland is no Xvfb but weston's XWayland on weston's
// headless backend, which has no pointer: nothing may be clicked there.
// LatePlacer: the tests' own, which places a window only after it was first shown
// (late_placer.cpp). I3 tiles every window it does not float, and with its panel (i3bar) holds a
// system tray.
enum class WindowManager {
    Openbox,
    Fluxbox,
    Icewm,
    Xfwm4,
    Mutter,
    Kwin,
    Marco,
    I3,
    WestonXWayland,
    LatePlacer
};

// The window manager's name, as test names and messages give it.
const char* windowManagerName(WindowManager manager);
inline void PrintTo(WindowManager manager, std::ostream* out) {
    *out << windowManagerName(manager);
}

class XSession {
  public:
    explicit XSession(WindowManager windowManager = WindowManager::Openbox, bool panel = true);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // The server runs and the window manager manages windows.
    bool ok() const { return ok_; }
    // Why not, when not.
    QString error() const { return error_; }
    QString display() const { return display_; }
    static QSize screenSize() { return {1024, 768}; }

    CommandResult run(const QString& program, const QStringList& args) const;
    // What everything the session starts runs in: its display, and the session's own home.
    QProcessEnvironment environment() const;
    CommandResult xdotool(const QStringList& args) const {
        return run(QStringLiteral("xdotool"), args);
    }

    // Visible windows whose title matches the regular expression, as window ids.
    QStringList findWindows(const QString& titlePattern) const;
    std::optional<QString> waitForWindow(const QString& titlePattern,
                                         std::chrono::milliseconds timeout = kDeadline) const;
    QRect geometry(const QString& window) const;
    // The window with the window manager's frame around it.
    QRect frameGeometry(const QString& window) const;
    // A text property of a window as xprop quotes it (_NET_WM_NAME, _NET_STARTUP_ID); empty
    // when it has none.
    QString textProperty(const QString& window, const QString& name) const;
    QString title(const QString& window) const;
    // The least size in the window's size hints (WM_NORMAL_HINTS), or nothing without one.
    std::optional<QSize> minimumSize(const QString& window) const;
    // The window that keys go to.
    QString focusedWindow() const;
    // Waits until keys go to `window`: a window that has just appeared may not have them yet.
    bool waitForFocus(const QString& window) const;
    // The window, frame included, sits in the middle of the screen, within a pixel.
    bool centred(const QString& window) const;
    // Whether the window is a dialog of another window.
    bool transient(const QString& window) const;
    // Every visible window of the program: memos, its icon, dialogs and menus.
    QStringList programWindows() const;
    // The program's tooltip windows on the screen: its hints and messages.
    QStringList tooltips() const;

    void mouseMove(QPoint at) const;
    // Presses at `from`, moves in steps to `to`, releases.
    void drag(QPoint from, QPoint to) const;
    void click(QPoint at, int button = 1) const;
    void doubleClick(QPoint at) const;
    void key(const QString& keys) const;
    // Gives every character of `text` that the keyboard lacks a key of its own. Call it before
    // the program starts: a program only sees a changed keyboard map some time later.
    void prepareToType(const QString& text);
    void type(const QString& text) const;

    // Starts a system tray (trayer) and waits until it holds the tray selection.
    bool startTray();
    // Ends it, and waits until the tray selection has no owner.
    bool stopTray();
    // Returns once the window manager has handled everything that happened before: it has
    // taken over a window mapped now.
    bool waitForWindowManagerToCatchUp() const;
    // What the late placer did, a line a move: "placed 0x..." or "moved 0x...".
    QString placerLog() const;
    // The window the window manager says is active.
    QString activeWindow() const;
    // Whether the window is mapped.
    bool viewable(const QString& window) const;
    // Whether it is on the screen: mapped, and not hidden by the window manager (which a
    // compositing one does without unmapping it).
    bool shown(const QString& window) const;
    // Starts another program's window (a terminal titled `title`) and waits for it.
    std::optional<QString> startOtherProgram(const QString& title);
    // The display goes away at once, as when the X server dies.
    void killServer();

    // The session's own bus (started on first use), with the accessibility bus behind it,
    // both private to the session; its address, or nothing.
    std::optional<QString> startBus();

    // Saves a picture of the whole screen.
    void screenshot(const QString& path) const;
    // What one window shows.
    QImage windowImage(const QString& window) const;

    // Workspaces, numbered from 0 as the window manager does.
    // The one shown, or -1 where the window manager has none.
    int currentWorkspace() const;
    // Asks for workspace `n` as a pager does (wmctrl), or as i3's own command does there.
    void showWorkspace(int n) const;
    bool runsI3() const;
    // Waits until workspace `n` is the one shown.
    bool waitForWorkspace(int n) const;
    // The workspace a window is on (kEveryWorkspace for all of them), or nothing when it has
    // not been told.
    std::optional<quint32> workspaceOf(const QString& window) const;
    // The atoms of a window's property (_NET_WM_STATE, _NET_WM_ALLOWED_ACTIONS) by name.
    QStringList atoms(const QString& window, const QString& property) const;
    // The window just below the root that the system tray lies in (a panel), when the tray is
    // not a window of its own there.
    std::optional<QString> trayPanel() const;
    // A session whose screen is `screen` in size (room for two monitors, say).
    XSession(WindowManager windowManager, bool panel, QSize screen);
    QSize screen() const { return screen_; }
    // The screen shown by monitors of these rectangles, the first the primary one; each is
    // named by its number ("0", "1", ...).
    bool setMonitors(const std::vector<QRect>& monitors);
    // A monitor goes away, or comes (again), while programs run.
    bool removeMonitor(int number);
    bool addMonitor(int number, QRect rect);
    // Where the primary monitor is: the whole screen unless monitors were set.
    QRect primaryMonitor() const;
    // Presses at `from` with `modifier` held (alt), moves in steps to `to`, releases: a move
    // through the window manager itself.
    void dragHolding(const QString& modifier, QPoint from, QPoint to, int button = 1) const;

  private:
    bool startServer();
    bool startServerOn(std::optional<int> display);
    bool startWeston();
    void startWindowManager(WindowManager windowManager, bool panel);
    // `ended` tells whether the window manager ended while it was waited for.
    bool waitForWindowManager(bool& ended);
    bool trayOwned() const;

    QString display_;
    std::unique_ptr<QProcess> server_;
    QTemporaryDir windowManagerHome_;
    QTemporaryDir westonRuntime_;
    std::unique_ptr<QProcess> windowManager_;
    std::unique_ptr<QProcess> tray_;
    // The session bus of a window manager that keeps its settings through one: the session's
    // own, so that it ends with it and leaves nothing running.
    std::unique_ptr<QProcess> bus_;
    std::vector<std::unique_ptr<QProcess>> others_;
    bool ok_ = false;
    QString error_;
    int nextSpareKeycode_ = 223;
    QString mapped_;
    QSize screen_ = screenSize();
    std::map<int, QRect> monitors_;
};

// A Wayland compositor without X: weston on its headless backend, with a runtime directory of
// its own. It ends with the object.
class WaylandSession {
  public:
    WaylandSession();
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    bool ok() const { return ok_; }
    QString runtimeDir() const { return runtime_.path(); }
    QString socket() const { return QStringLiteral("wayland-tacklet"); }

  private:
    QTemporaryDir runtime_;
    QProcess compositor_;
    bool ok_ = false;
};

// Where the memos of an install live.
enum class MemoPlace {
    DataHome,       // the user's data directory, as for every copy by default
    BesideProgram,  // beside the program: a copy the user keeps with its memos
};

// The program in a directory of its own: the binary copy and the user directories
// (configuration, data, runtime) below it, with the memos in the user's data directory
// ("share/tacklet"), or beside the program, where a data file is there from the start.
class TackletInstall {
  public:
    explicit TackletInstall(MemoPlace memos = MemoPlace::DataHome);

    QString dir() const { return dir_.path(); }
    // Where the program keeps its memos.
    QString memoDir() const;
    QString memoPath(const QString& name) const { return memoDir() + QLatin1Char('/') + name; }
    QString dataFile() const { return memoPath(QStringLiteral("tacklet.dat")); }
    QString backupFile() const { return memoPath(QStringLiteral("tacklet.dbk")); }
    // The single-instance lock and the command socket of these memos.
    QString lockPath() const;
    QString socketPath() const;
    QString iniFile() const { return dir_.filePath(QStringLiteral("config/tacklet/tacklet.ini")); }
    // A name below the install's directory, or an absolute path as it is.
    QString path(const QString& name) const;
    // For the program on `x`, its user directories below this one, in the C locale (UTF-8).
    QProcessEnvironment environment(const XSession& x) const;
    // The program on Wayland itself, with no X display.
    QProcessEnvironment environment(const WaylandSession& wayland) const;

    // Makes the folders on its way.
    void writeFile(const QString& name, const std::string& bytes) const;
    std::string readFile(const QString& name) const;

  private:
    QTemporaryDir dir_;
    MemoPlace memos_;
};

// One run of the program.
class TackletProcess {
  public:
    // Runs the copy in `install`, or `program` with the user directories of `install`.
    TackletProcess(const XSession& x, const TackletInstall& install, QString program = {});
    ~TackletProcess();

    bool start();
    bool start(const QProcessEnvironment& environment);
    // With command-line arguments.
    bool startWith(const QStringList& arguments);
    // The umask the program starts with.
    void setUmask(mode_t mask);
    // Its standard error into `file` from the next start on, however much it says: nothing
    // reads the pipe while a test runs.
    void writeErrorsTo(const QString& file);
    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() != QProcess::NotRunning; }
    void signal(int signalNumber);
    // Waits for the end; the exit status, or -1 on a crash or timeout.
    int waitForExit(std::chrono::milliseconds timeout = kDeadline);
    QString errorOutput();
    // What it wrote to standard error since this was last asked, while it runs.
    QString errorOutputSoFar();

  private:
    const XSession& x_;
    const TackletInstall& install_;
    QString program_;
    QProcess process_;
};

// A test of the program in a session of its own: the session, the install, the program.
class ProgramTest : public ::testing::Test {
  protected:
    explicit ProgramTest(WindowManager windowManager = WindowManager::Openbox, bool panel = true)
        : x(windowManager, panel) {}
    ProgramTest(WindowManager windowManager, bool panel, QSize screen)
        : x(windowManager, panel, screen) {}
    void SetUp() override;

    // Starts the program and waits for its icon.
    void startProgram();
    void startProgram(const QProcessEnvironment& environment);
    // Chooses the item of `key` from the icon's menu.
    ::testing::AssertionResult chooseFromMenu(const QString& key);
    // The memos of the data file as it is now.
    std::vector<MemoRecord> savedMemos() const;
    // Runs the program's copy to its end with `arguments`, as a later start from a shell:
    // in the install's environment, or in `environment`.
    CommandResult tacklet(const QStringList& arguments) const;
    CommandResult tacklet(const QStringList& arguments,
                          const QProcessEnvironment& environment) const;

    XSession x;
    TackletInstall install;
    TackletProcess program{x, install};
    QString icon;
};

}  // namespace tacklet::e2e
