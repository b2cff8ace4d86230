/*
 * Gives each test a private X server, or weston, with a window manager and a scratch install of
 * the program, and then watches and drives the windows from outside through command line tools and
 * xcb. XSession comes first: a TackletProcess takes its display from the session and its
 * directories from TackletInstall. What is on the screen is asked of the server afresh at each
 * look, so waiting means polling with waitUntil, not reacting to events. ProgramTest joins the
 * three: it checks the session, finds the icon's window, and runs the same binary again in the
 * same environment to send commands to the running program.
 */
#include "harness.h"

#include "core/app/lock_directory.h"
#include "core/res/string_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace tacklet::e2e {

// Looks before it checks the clock, so the condition runs at least once, even with a timeout of
// zero. The time is compared only between looks: a condition that takes two seconds can carry the
// wait past its limit by that much.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (condition()) {
            return true;
        }
        if (clock.elapsed() > timeout.count()) {
            return false;
        }
        // Short enough to add little to a test, long enough not to flood the server, since many
        // conditions start a process such as xdotool at each look.
        QThread::msleep(25);
    }
}

namespace {

// Both ends belong to the range. A range left at its defaults, 0 to -1, is not valid, which is how
// displayRange reports text it cannot read.
struct DisplayRange {
    int first = 0;
    int last = -1;
    bool valid() const { return first >= 0 && first <= last; }
};

// TACKLET_E2E_DISPLAYS: "300-399" or "300"; unset, Xvfb picks.
std::optional<DisplayRange> displayRange() {
    const QString asked = qEnvironmentVariable("TACKLET_E2E_DISPLAYS").trimmed();
    if (asked.isEmpty()) {
        // Unset is not an error: nullopt lets Xvfb pick a display, while an unreadable value comes
        // back as an invalid range and stops the session.
        return std::nullopt;
    }
    const QStringList ends = asked.split(QLatin1Char('-'));
    bool firstOk = false;
    // True from the start for a single number, which has no second end to parse. "300" gives first
    // = last = 300; "300-399" must still pass toInt for 399; "-5" splits into an empty first end
    // and fails.
    bool lastOk = ends.size() == 1;
    DisplayRange range;
    range.first = ends.value(0).trimmed().toInt(&firstOk);
    range.last = ends.size() == 2 ? ends[1].trimmed().toInt(&lastOk) : range.first;
    if (!firstOk || !lastOk || ends.size() > 2) {
        // The default range is invalid, so startServer sees the failure through valid() and
        // reports the variable's expected form.
        return DisplayRange{};
    }
    return range;
}

// Frees the reply xcb allocated.
template <typename Reply>
std::unique_ptr<Reply, void (*)(void*)> owned(Reply* reply) {
    // A null reply gives an empty pointer, which callers test before use; the deleter is not run
    // for it.
    return {reply, std::free};
}

// The 0 asks the server to create the atom if nobody has yet, so XCB_ATOM_NONE comes back only
// when the request itself failed, not because the name is new.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    auto reply =
        owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The window that the property of `window` names, if it names one.
std::optional<xcb_window_t> windowProperty(xcb_connection_t* c, xcb_window_t window,
                                           xcb_atom_t property) {
    // Asks for one 32-bit unit of type WINDOW, without deleting the property.
    auto reply = owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // The length is in bytes. A property that is absent or of another type yields no data, so this
    // one comparison turns both away before the value is read.
    if (!reply || xcb_get_property_value_length(reply.get()) != sizeof(xcb_window_t)) {
        return std::nullopt;
    }
    return *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// Tests for existence only: the type is left open, and the server answers with type None when the
// window has no such property.
bool hasProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    auto reply = owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
    return reply && reply->type != XCB_ATOM_NONE;
}

// Maps a small window and waits (briefly) until the window manager marks it as managed: it has
// then handled everything that came before.
bool managesAProbe(xcb_connection_t* c, xcb_window_t root) {
    // One call looks up to 100 times with 20 ms between looks, so a probe that is never taken
    // costs two seconds or more before false comes back. Callers put this inside waitUntil, which
    // then tries again with a new probe.
    const xcb_atom_t wmState = internAtom(c, "WM_STATE");
    const xcb_window_t probe = xcb_generate_id(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // An ordinary top-level window of one pixel. No attributes are set, override-redirect among
    // them, so the request to map it goes to the window manager instead of being carried out
    // directly by the server.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    bool managed = false;
    for (int look = 0; look < 100 && !managed; ++look) {
        managed = hasProperty(c, probe, wmState);
        if (!managed) {
            auto attributes = owned(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, probe), nullptr));
            // Asks again only while the window is still unmapped. Once it is mapped the request
            // was taken, and what remains is to wait for WM_STATE.
            if (attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED) {
                xcb_map_window(c, probe);
                xcb_flush(c);
            }
            QThread::msleep(20);
        }
    }
    // Destroyed whether or not it was managed, so that no probe stays behind to take the focus or
    // turn up in a later search.
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return managed;
}

// Makes no directories, so a caller whose file goes below the home creates the directory first, as
// the fluxbox and icewm cases do.
void writeText(const QString& path, const std::string& text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
}

}  // namespace

// The switch has no default, so a compiler that checks enum switches can point at a manager added
// without a name. The names hold only letters and digits, the characters googletest accepts in the
// name of a parameterized test.
const char* windowManagerName(WindowManager manager) {
    switch (manager) {
        case WindowManager::Openbox:
            return "Openbox";
        case WindowManager::Fluxbox:
            return "Fluxbox";
        case WindowManager::Icewm:
            return "Icewm";
        case WindowManager::Xfwm4:
            return "Xfwm4";
        case WindowManager::Mutter:
            return "Mutter";
        case WindowManager::Kwin:
            return "Kwin";
        case WindowManager::Marco:
            return "Marco";
        case WindowManager::I3:
            return "I3";
        case WindowManager::WestonXWayland:
            return "WestonXWayland";
        case WindowManager::LatePlacer:
            return "LatePlacer";
    }
    return "?";
}

void giveOwnHome(QProcessEnvironment& environment, const QString& home) {
    const QDir dir(home);
    environment.insert(QStringLiteral("HOME"), home);
    // These variables are only pointed below the home here. Apart from runtime, the directories
    // are not created: whoever writes to one makes it.
    for (const auto& [name, below] : {std::pair{"XDG_CONFIG_HOME", ".config"},
                                      {"XDG_DATA_HOME", ".local/share"},
                                      {"XDG_STATE_HOME", ".local/state"},
                                      {"XDG_CACHE_HOME", ".cache"},
                                      {"XDG_RUNTIME_DIR", "runtime"}}) {
        environment.insert(QLatin1String(name), dir.filePath(QLatin1String(below)));
    }
    // The runtime directory must be there, and the user's alone.
    dir.mkpath(QStringLiteral("runtime"));
    // Programs may refuse a runtime directory that others can enter, so the permissions are set
    // explicitly and do not depend on the umask.
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Shared by the window manager and the helper tools that run() starts. It starts from the
// machine's environment, so PATH still finds them, and then replaces the display and the home.
QProcessEnvironment XSession::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    giveOwnHome(env, windowManagerHome_.path());
    return env;
}

// Delegates with the default size. screenSize() is static, so it can be called before the members
// of this object exist.
XSession::XSession(WindowManager windowManager, bool panel)
    : XSession(windowManager, panel, screenSize()) {}

// Works in order: server, window manager, then proof that windows are managed. Each step needs the
// one before, and a failed step leaves its reason in error_. ok_ is set only from
// waitForWindowManager, so a session whose server never came up does not reach it.
XSession::XSession(WindowManager windowManager, bool panel, QSize screen) : screen_(screen) {
    if (windowManager == WindowManager::WestonXWayland) {
        if (!startWeston()) {
            return;
        }
        bool ended = false;
        // No second go here: weston is server and window manager in one, so starting it again
        // would mean a new display.
        ok_ = waitForWindowManager(ended);
        return;
    }
    if (!startServer()) {
        return;
    }
    // A window manager that ends as it starts up (it says why on the test's output) gets
    // another go.
    bool ended = true;
    // Starts as true so that the first go takes place. A manager that is running but does not take
    // windows leaves ended false and stops the loop, since only one that has ended is worth
    // replacing. At most three are started.
    for (int attempt = 0; attempt < 3 && ended; ++attempt) {
        startWindowManager(windowManager, panel);
        if (!windowManager_->waitForStarted(static_cast<int>(kDeadline.count()))) {
            error_ = QStringLiteral("the window manager did not start");
            return;
        }
        ok_ = waitForWindowManager(ended);
    }
    // A desktop colour, so that screenshots show the memos' black borders.
    run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#3A6EA5")});
}

// Writes the settings the manager needs, then starts it without waiting; the caller waits. The
// settings have to be on disk before start(), because they are read as it comes up. The panel flag
// has an effect for fluxbox, icewm and i3.
void XSession::startWindowManager(WindowManager windowManager, bool panel) {
    windowManager_ = std::make_unique<QProcess>();
    // A group of its own, so that everything it starts ends with it.
    windowManager_->setChildProcessModifier([] { ::setsid(); });
    // Its settings go to the session's home, never the user's; a Qt window manager talks to
    // the X server whatever the tests' own platform.
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Without this the manager would find the session bus of whoever runs the tests, and could
    // read or change that desktop's settings.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    windowManager_->setProcessEnvironment(env);
    // Most say at length which settings and services they do not find.
    windowManager_->setStandardErrorFile(QProcess::nullDevice());
    windowManager_->setStandardOutputFile(QProcess::nullDevice());
    const QString home = windowManagerHome_.path() + QLatin1Char('/');
    // A bus of their own for those that keep their settings through one, and no accessibility
    // bus: nobody here reads the screen aloud.
    const bool needsBus =
        windowManager == WindowManager::Xfwm4 || windowManager == WindowManager::Mutter ||
        windowManager == WindowManager::Kwin || windowManager == WindowManager::Marco;
    if (needsBus) {
        if (std::optional<QString> address = startBus()) {
            // If the bus did not start, the manager is started without an address, and
            // waitForWindowManager decides whether it works.
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), *address);
        }
        env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        env.insert(QStringLiteral("GTK_A11Y"), QStringLiteral("none"));
        // QProcess keeps a copy of the environment, so what was added to env after the first call
        // counts only once it is handed over again.
        windowManager_->setProcessEnvironment(env);
    }
    switch (windowManager) {
        case WindowManager::Openbox:
            windowManager_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            windowManager_->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            return;
        case WindowManager::Fluxbox: {
            // No wallpaper (its setter would show a message box of its own).
            QDir(home).mkpath(QStringLiteral(".fluxbox"));
            const QString config = home + QStringLiteral(".fluxbox/");
            writeText(config + QStringLiteral("overlay"), "background: none\n");
            // The init file names the overlay by its full path, and it also says whether the
            // toolbar is shown, following the panel flag.
            writeText(
                config + QStringLiteral("init"),
                "session.styleOverlay: " + (config + QStringLiteral("overlay")).toStdString() +
                    "\nsession.screen0.toolbar.visible: " + (panel ? "true" : "false") + "\n");
            windowManager_->start(QStringLiteral("fluxbox"), {});
            return;
        }
        case WindowManager::Icewm:
            QDir(home).mkpath(QStringLiteral(".icewm"));
            writeText(home + QStringLiteral(".icewm/preferences"),
                      std::string("ShowTaskBar=") + (panel ? "1" : "0") + "\n");
            windowManager_->start(QStringLiteral("icewm"), {});
            return;
        case WindowManager::Xfwm4:
            windowManager_->start(QStringLiteral("xfwm4"), {QStringLiteral("--compositor=off")});
            return;
        case WindowManager::Mutter:
            windowManager_->start(QStringLiteral("mutter"),
                                  {QStringLiteral("--x11"), QStringLiteral("--replace")});
            return;
        case WindowManager::Kwin:
            // Four workspaces, as desktops have them: kwin's own default is one.
            QDir(home).mkpath(QStringLiteral(".config"));
            writeText(home + QStringLiteral(".config/kwinrc"), "[Desktops]\nNumber=4\nRows=1\n");
            windowManager_->start(QStringLiteral("kwin_x11"), {QStringLiteral("--replace")});
            return;
        case WindowManager::Marco:
            windowManager_->start(QStringLiteral("marco"),
                                  {QStringLiteral("--replace"), QStringLiteral("--no-composite")});
            return;
        case WindowManager::I3: {
            // A configuration of its own: without one it asks for one in a window of its own.
            // Alt and a drag moves a floating window, as in the configuration i3 writes.
            std::string config =
                "# i3 config file (v4)\nfont pango:monospace 8\nfloating_modifier Mod1\n";
            // i3 shows a bar only where its configuration has one, so without a panel the block is
            // left out altogether.
            if (panel) {
                config += "bar {\n    tray_output primary\n}\n";
            }
            writeText(home + QStringLiteral("i3.conf"), config);
            windowManager_->start(QStringLiteral("i3"),
                                  {QStringLiteral("-c"), home + QStringLiteral("i3.conf")});
            return;
        }
        case WindowManager::WestonXWayland:
            return;  // weston is the server and the window manager
        case WindowManager::LatePlacer:
            windowManager_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // The argument is the log that placerLog() reads back, in the session's temporary
            // home.
            windowManager_->start(QStringLiteral(TACKLET_LATE_PLACER),
                                  {windowManagerHome_.filePath(QStringLiteral("placer.log"))});
            return;
    }
}

// Empty when there is no log, which is the case under the other window managers as well as before
// the placer has written one.
QString XSession::placerLog() const {
    QFile log(windowManagerHome_.filePath(QStringLiteral("placer.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
}

// Returns the address to hand to clients, or nothing if the daemon could not be brought up. The
// socket is in the session's temporary home, so sessions running side by side do not share a bus.
std::optional<QString> XSession::startBus() {
    // startWindowManager runs again when a manager ended as it started up. The second go gets the
    // address of the bus from the first instead of a second daemon on the same socket path.
    if (bus_) {
        return QStringLiteral("unix:path=") + windowManagerHome_.filePath(QStringLiteral("bus"));
    }
    const QString socket = windowManagerHome_.filePath(QStringLiteral("bus"));
    bus_ = std::make_unique<QProcess>();
    // The services it starts (xfconfd, kglobalaccel) keep their settings in the session's home.
    QProcessEnvironment env = environment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    bus_->setProcessEnvironment(env);
    bus_->setChildProcessModifier([] { ::setsid(); });
    // What the bus starts on demand (the accessibility bus) keeps its sockets in the
    // session's own runtime directory, not in one that other sessions share.
    const QString runtime = windowManagerHome_.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment busEnv = QProcessEnvironment::systemEnvironment();
    busEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Services started on demand inherit the daemon's environment, so this session's display has
    // to be named here for them to reach the right server.
    busEnv.insert(QStringLiteral("DISPLAY"), display_);
    bus_->setProcessEnvironment(busEnv);
    bus_->setStandardOutputFile(QProcess::nullDevice());
    bus_->setStandardErrorFile(QProcess::nullDevice());
    // With --nofork the daemon stays the direct child, so its process id is also the number of the
    // group that the destructor ends.
    bus_->start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"),
                 QStringLiteral("--address=unix:path=") + socket});
    // The socket file is the sign that clients can connect. The wait also ends when the daemon has
    // stopped, which is why the state is looked at once more afterwards.
    if (!bus_->waitForStarted(static_cast<int>(kDeadline.count())) || !waitUntil([&] {
            return QFileInfo::exists(socket) || bus_->state() == QProcess::NotRunning;
        }) ||
        bus_->state() == QProcess::NotRunning) {
        return std::nullopt;
    }
    return QStringLiteral("unix:path=") + socket;
}

// weston is kept in server_ and windowManager_ stays empty; waitForWindowManager relies on that to
// know which process to watch. On success display_ holds the display of weston's XWayland.
bool XSession::startWeston() {
    // weston starts XWayland on the first display free, and says which in its log.
    QFile::setPermissions(westonRuntime_.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString log = westonRuntime_.filePath(QStringLiteral("weston.log"));
    server_ = std::make_unique<QProcess>();
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), westonRuntime_.path());
    // Neither display of the machine is passed on, so weston and what it starts cannot reach the
    // desktop the tests were run from.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    server_->setProcessEnvironment(env);
    server_->setStandardOutputFile(QProcess::nullDevice());
    server_->setStandardErrorFile(QProcess::nullDevice());
    server_->start(QStringLiteral("weston"),
                   {QStringLiteral("--backend=headless-backend.so"),
                    QStringLiteral("--width=%1").arg(screen_.width()),
                    QStringLiteral("--height=%1").arg(screen_.height()),
                    QStringLiteral("--socket=wayland-tacklet"), QStringLiteral("--idle-time=0"),
                    QStringLiteral("--xwayland"), QStringLiteral("--log=") + log});
    if (!server_->waitForStarted(static_cast<int>(kDeadline.count()))) {
        error_ = QStringLiteral("weston did not start");
        return false;
    }
    // The group keeps the colon, so a line ending in "listening on display :1" gives ":1", ready
    // to use as DISPLAY.
    const QRegularExpression listening(QStringLiteral("listening on display (:[0-9]+)"));
    const bool found = waitUntil([&] {
        // Opened and read from the beginning at each look, because weston goes on writing to the
        // log while we wait.
        QFile f(log);
        const QRegularExpressionMatch m = f.open(QIODevice::ReadOnly)
                                              ? listening.match(QString::fromUtf8(f.readAll()))
                                              : QRegularExpressionMatch();
        if (m.hasMatch()) {
            display_ = m.captured(1);
        }
        return m.hasMatch() || server_->state() == QProcess::NotRunning;
    });
    // The wait is also over when weston has ended, and then found is true without a display. Both
    // have to be tested.
    if (!found || display_.isEmpty()) {
        error_ = QStringLiteral("weston started no XWayland");
        return false;
    }
    return true;
}

// Without a range a single try is enough, as Xvfb looks for a free display itself. With a range
// each number in it is tried at most once.
bool XSession::startServer() {
    const std::optional<DisplayRange> range = displayRange();
    if (!range) {
        if (startServerOn(std::nullopt)) {
            return true;
        }
        error_ = QStringLiteral("Xvfb did not start");
        return false;
    }
    if (!range->valid()) {
        error_ = QStringLiteral(
            "TACKLET_E2E_DISPLAYS is not a display number or a range such as "
            "300-399");
        return false;
    }
    // Servers started together begin their search at different numbers, so that few meet; when
    // two do, the server's lock on the display decides and the other tries the next.
    const int count = range->last - range->first + 1;
    // With the range 300-399 and process id 1234, count is 100 and offset 34: the search begins at
    // 334, goes up to 399, wraps round to 300 and ends at 333.
    const int offset = static_cast<int>(::getpid() % count);
    for (int i = 0; i < count; ++i) {
        if (startServerOn(range->first + (offset + i) % count)) {
            return true;
        }
    }
    error_ = QStringLiteral("no free display in %1-%2").arg(range->first).arg(range->last);
    return false;
}

// Returns true with server_ running and display_ set, or false with nothing left running, so that
// startServer can call it again with the next number.
bool XSession::startServerOn(std::optional<int> display) {
    // Xvfb writes the display's number to this pipe once it takes connections; without a number
    // it picks a free display itself. A server that cannot have its display ends, saying nothing.
    int fds[2];
    // Close-on-exec keeps both ends out of other children. A stray copy of the write end in
    // another process would keep the read below from ever seeing the end of the pipe.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    server_ = std::make_unique<QProcess>();
    server_->setProgram(QStringLiteral("Xvfb"));
    QStringList args;
    if (display) {
        args << QStringLiteral(":%1").arg(*display);
    }
    args << QStringLiteral("-displayfd") << QString::number(fds[1]) << QStringLiteral("-screen")
         << QStringLiteral("0")
         << QStringLiteral("%1x%2x24").arg(screen_.width()).arg(screen_.height())
         << QStringLiteral("-nolisten") << QStringLiteral("tcp") << QStringLiteral("-dpi")
         << QStringLiteral("96");
    server_->setArguments(args);
    // Xvfb tells of every display it finds taken on its way to a free one.
    server_->setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child between fork and exec and clears close-on-exec there alone, so Xvfb
    // inherits the write end under the same number that -displayfd was given.
    server_->setChildProcessModifier([fd = fds[1]] { ::fcntl(fd, F_SETFD, 0); });
    server_->start();
    ::close(fds[1]);
    std::string number;
    char c;
    // Reads up to the newline, so "99" followed by a newline gives the display ":99". If Xvfb ends
    // without writing, or cannot be run at all, the pipe reaches its end and number stays empty.
    // That works only because our own write end is closed right after the start.
    while (::read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(fds[0]);
    // No number means that the server is ending or gone: wait for it, and drop it so that the next
    // try starts with a fresh process.
    if (number.empty()) {
        server_->waitForFinished(static_cast<int>(kDeadline.count()));
        server_.reset();
        return false;
    }
    display_ = QStringLiteral(":") + QString::fromStdString(number);
    return true;
}

// Three steps, each needed by the next: connect, see the manager announce itself, see it take a
// window. ended tells the caller whether a failure came from the manager having ended, the case
// that starting another may cure.
bool XSession::waitForWindowManager(bool& ended) {
    // Judged by what the window manager does, not by how long it has had: it announces itself
    // on the root window, and then takes over a window that is mapped.
    int screenNumber = 0;
    const QByteArray name = display_.toLocal8Bit();
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(
        xcb_connect(name.constData(), &screenNumber), xcb_disconnect);
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c)) {
        error_ = QStringLiteral("cannot connect to ") + display_;
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The iterator starts at the first screen. A display name without a screen part, such as
    // ":99", means screen 0, and the loop does nothing.
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t check = internAtom(c, "_NET_SUPPORTING_WM_CHECK");
    // A wait ends early when openbox has: no window manager is coming.
    ended = false;
    // weston is its own window manager.
    QProcess* manager = windowManager_ ? windowManager_.get() : server_.get();
    // waitForFinished(0) lets QProcess notice an exit without an event loop. It returns true only
    // for the look that sees the exit, and false for a process already known to be finished, so
    // the result is kept in ended once it is true.
    auto endedNow = [&] { return ended = ended || manager->waitForFinished(0); };
    const QString endedText =
        QStringLiteral("the window manager ended as it started up on ") + display_;
    // The root names a window that names itself.
    const bool announced = waitUntil([&] {
        // Following the name to the window and back rules out a property left by an earlier
        // manager: its window is gone, or no longer names itself.
        auto named = windowProperty(c, root, check);
        return endedNow() || (named && windowProperty(c, *named, check) == named);
    });
    // The wait counts as fulfilled when the manager has ended too, so ended is looked at before
    // announced; the same goes for the wait below.
    if (ended || !announced) {
        error_ = ended
                     ? endedText
                     : QStringLiteral("the window manager did not announce itself on ") + display_;
        return false;
    }
    // A window manager marks every window it manages with WM_STATE. While openbox starts up it
    // drops requests to map a window: ask again until one is taken.
    const bool managed = waitUntil([&] { return endedNow() || managesAProbe(c, root); });
    if (ended || !managed) {
        error_ = ended
                     ? endedText
                     : QStringLiteral("the window manager does not manage windows on ") + display_;
        return false;
    }
    return true;
}

// For use after a change whose effect is to be looked at. The probe is mapped after the earlier
// requests, so once it is managed those have been dealt with. Returns false if the server cannot
// be reached or no probe is taken in time.
bool XSession::waitForWindowManagerToCatchUp() const {
    const QByteArray name = display_.toLocal8Bit();
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(
        xcb_connect(name.constData(), nullptr), xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) {
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    return waitUntil([&] { return managesAProbe(connection.get(), root); });
}

// The panel is 24 pixels high at the top right corner; a test that checks where a message points
// depends on that place. Both conditions at the end count: the selection must have an owner, and
// the tray must still be running.
bool XSession::startTray() {
    tray_ = std::make_unique<QProcess>();
    tray_->setProcessEnvironment(environment());
    tray_->setStandardOutputFile(QProcess::nullDevice());
    tray_->setStandardErrorFile(QProcess::nullDevice());
    tray_->start(QStringLiteral("trayer"),
                 {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                  QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                  QStringLiteral("--height"), QStringLiteral("24")});
    if (!tray_->waitForStarted(static_cast<int>(kDeadline.count()))) {
        return false;
    }
    // The tray is there once the selection that programs look for has an owner.
    return waitUntil([&] { return trayOwned() && tray_->state() == QProcess::Running; });
}

// Can be called without a tray of our own. It returns once the selection is free, which the server
// sees to when its owner disconnects; a tray that belongs to the window manager's panel keeps it
// taken and makes this false.
bool XSession::stopTray() {
    if (tray_) {
        tray_->terminate();
        tray_->waitForFinished(static_cast<int>(kDeadline.count()));
        tray_.reset();
    }
    return waitUntil([&] { return !trayOwned(); });
}

// Opens a connection for each look and closes it again, so it leaves nothing in the session. No
// owner, no atom and no server all count as no tray.
bool XSession::trayOwned() const {
    xcb_connection_t* c = xcb_connect(display_.toLocal8Bit().constData(), nullptr);
    bool owned = false;
    if (xcb_connection_has_error(c) == 0) {
        // The trailing S0 is the number of the screen. sizeof counts the closing null character as
        // well, so 1 is taken off to pass the 19 characters of the name.
        const char name[] = "_NET_SYSTEM_TRAY_S0";
        auto* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        if (atom != nullptr) {
            auto* owner =
                xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
            owned = owner != nullptr && owner->owner != XCB_NONE;
            free(owner);
            free(atom);
        }
    }
    // xcb wants the connection given back even when connecting failed, so this stands outside the
    // test for an error.
    xcb_disconnect(c);
    return owned;
}

// The result is in decimal, as xdotool prints ids, so it can be compared with ids from
// findWindows: 0x600006 becomes "6291462". Empty when the root window does not have the property.
QString XSession::activeWindow() const {
    // "_NET_ACTIVE_WINDOW(WINDOW): window id # 0x600006"
    const QString out = run(QStringLiteral("xprop"),
                            {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")})
                            .out;
    bool ok = false;
    // Takes what follows the # and stops at a comma, since the property may list a second value.
    const qulonglong id = out.section(QLatin1Char('#'), 1)
                              .section(QLatin1Char(','), 0, 0)
                              .trimmed()
                              .toULongLong(&ok, 16);
    return ok ? QString::number(id) : QString();
}

// X calls a window viewable when it and its ancestors are mapped. "IsUnviewable" and "IsUnMapped"
// do not contain the word searched for, so neither passes.
bool XSession::viewable(const QString& window) const {
    return run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window})
        .out.contains(QStringLiteral("IsViewable"));
}

// Viewable is not enough, because a manager may keep a minimised window mapped and only mark it
// hidden. The second tool runs only if the first test passed.
bool XSession::shown(const QString& window) const {
    return viewable(window) && !run(QStringLiteral("xprop"), {QStringLiteral("-id"), window,
                                                              QStringLiteral("_NET_WM_STATE")})
                                    .out.contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
}

// Puts a window of another program on the screen. cat waits for input, which keeps the terminal
// open until the destructor kills it. The title is escaped because it becomes part of a pattern;
// the pattern is tied to the beginning only, so a longer title that starts the same matches too.
std::optional<QString> XSession::startOtherProgram(const QString& title) {
    auto other = std::make_unique<QProcess>();
    other->setProcessEnvironment(environment());
    other->setStandardOutputFile(QProcess::nullDevice());
    other->setStandardErrorFile(QProcess::nullDevice());
    other->start(QStringLiteral("xterm"),
                 {QStringLiteral("-T"), title, QStringLiteral("-geometry"),
                  QStringLiteral("40x6+560+560"), QStringLiteral("-e"), QStringLiteral("cat")});
    if (!other->waitForStarted(static_cast<int>(kDeadline.count()))) {
        return std::nullopt;
    }
    // Kept before the window is waited for, so the process is ended with the session even if its
    // window never comes.
    others_.push_back(std::move(other));
    return waitForWindow(QStringLiteral("^%1$").arg(QRegularExpression::escape(title)));
}

// Kills instead of asking, so clients lose their connection without warning. It waits until the
// server is gone, and the destructor then passes over it.
void XSession::killServer() {
    if (server_ && server_->state() != QProcess::NotRunning) {
        server_->kill();
        server_->waitForFinished(-1);
    }
}

XSession::~XSession() {
    for (auto& other : others_) {
        other->kill();
        other->waitForFinished(-1);
    }
    // Asked to end, then made to: some window managers stay on for a long while after the
    // programs they managed were killed, and nothing of them is wanted any more. The window
    // manager and the bus lead groups of their own, with whatever they started (services the
    // bus started for the window manager among them): the whole group ends.
    for (auto* p : {tray_.get(), windowManager_.get(), bus_.get(), server_.get()}) {
        // The order is tray, window manager, bus, server, so the clients end while the server is
        // still there. A process that was never started, or has ended already, is passed over.
        if (p == nullptr || p->state() == QProcess::NotRunning) {
            continue;
        }
        const bool group = p == windowManager_.get() || p == bus_.get();
        // Read while the process runs: processId() is 0 once it has finished, and the last kill
        // still needs the group's number.
        const auto pid = static_cast<pid_t>(p->processId());
        if (group) {
            ::kill(-pid, SIGTERM);
        } else {
            p->terminate();
        }
        // Five seconds to end by itself, then SIGKILL, after which the wait needs no limit.
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(-1);
        }
        // The leader is gone by now, but members of its group may have ignored SIGTERM. With
        // nobody left in the group the call fails and changes nothing.
        if (group) {
            ::kill(-pid, SIGKILL);
        }
    }
}

// Runs one program and waits, within the common deadline. waitForFinished takes in both output
// pipes as it waits, so a program that prints a lot does not get stuck on a full pipe.
CommandResult runToTheEnd(const QString& program, const QStringList& args,
                          const QProcessEnvironment& environment, const QString& directory) {
    QProcess p;
    p.setProcessEnvironment(environment);
    if (!directory.isEmpty()) {
        p.setWorkingDirectory(directory);
    }
    p.start(program, args);
    CommandResult result;
    // False both when time ran out and when the program could not be started. The result is then
    // returned as it was created, without output.
    if (!p.waitForFinished(static_cast<int>(kDeadline.count()))) {
        p.kill();
        p.waitForFinished(-1);
        return result;
    }
    // A program that died of a signal has no exit code of its own and gets -1.
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    result.out = QString::fromUtf8(p.readAllStandardOutput());
    result.err = QString::fromUtf8(p.readAllStandardError());
    return result;
}

CommandResult XSession::run(const QString& program, const QStringList& args) const {
    return runToTheEnd(program, args, environment(), {});
}

// The pattern is a regular expression matched against titles, so a caller who wants an exact title
// writes ^ and $. The ids are decimal, one to a line; nothing found prints nothing and gives an
// empty list.
QStringList XSession::findWindows(const QString& titlePattern) const {
    CommandResult r = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                               QStringLiteral("--name"), titlePattern});
    return r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// When several windows match it returns the first that xdotool lists, so the pattern should be
// narrow enough to name one.
std::optional<QString> XSession::waitForWindow(const QString& titlePattern,
                                               std::chrono::milliseconds timeout) const {
    QString found;
    if (!waitUntil(
            [&] {
                QStringList ids = findWindows(titlePattern);
                if (ids.isEmpty()) {
                    return false;
                }
                found = ids.first();
                return true;
            },
            timeout)) {
        return std::nullopt;
    }
    return found;
}

// The client area with its decorations added. When the manager gives no extents and no parent
// window serves as a frame, it is the client area itself, which centred() takes to mean that there
// is no frame yet.
QRect XSession::frameGeometry(const QString& window) const {
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    CommandResult r = run(QStringLiteral("xprop"),
                          {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    QStringList extents = r.out.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    QRect client = geometry(window);
    if (extents.size() != 4) {
        // A window manager that says nothing of its frames (i3): the window it put this one in,
        // where that is one of its own.
        const QString tree = run(QStringLiteral("xwininfo"),
                                 {QStringLiteral("-tree"), QStringLiteral("-id"), window})
                                 .out;
        const QRegularExpression parent(QStringLiteral("Parent window id: (0x[0-9a-f]+) (.*)"));
        const QRegularExpressionMatch m = parent.match(tree);
        if (m.hasMatch() && !m.captured(2).contains(QStringLiteral("(the root window)"))) {
            // xwininfo prints the parent in hexadecimal; it is turned into decimal like the other
            // ids. A parent that does not enclose the window is not its frame.
            const QRect frame = geometry(QString::number(m.captured(1).toULongLong(nullptr, 16)));
            return frame.contains(client) ? frame : client;
        }
        return client;
    }
    // QMargins wants left, top, right, bottom, while the property has left, right, top, bottom,
    // hence the indices 0, 2, 1, 3. Extents 1, 1, 20, 5 around a client at 100,100 of 200x50 give
    // a frame at 99,80 of 202x75.
    return client.marginsAdded(QMargins(extents[0].trimmed().toInt(), extents[2].trimmed().toInt(),
                                        extents[1].trimmed().toInt(),
                                        extents[3].trimmed().toInt()));
}

// Takes the text between the first and the last quotation mark, so marks inside it are kept, as
// xprop prints them. A missing property and an empty text both give an empty string.
QString XSession::textProperty(const QString& window, const QString& name) const {
    // NAME = "text"
    const QString said = run(QStringLiteral("xprop"),
                             {QStringLiteral("-notype"), QStringLiteral("-id"), window, name})
                             .out;
    const qsizetype first = said.indexOf(QLatin1Char('"'));
    const qsizetype last = said.lastIndexOf(QLatin1Char('"'));
    return first >= 0 && last > first ? said.mid(first + 1, last - first - 1) : QString();
}

// Reads the hints the window gave to the window manager, which is what limits resizing. Nothing is
// returned when the hints do not state a minimum.
std::optional<QSize> XSession::minimumSize(const QString& window) const {
    // "\t\tprogram specified minimum size: 120 by 33"
    const QString said = run(QStringLiteral("xprop"),
                             {QStringLiteral("-id"), window, QStringLiteral("WM_NORMAL_HINTS")})
                             .out;
    for (const QString& raw : said.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("program specified minimum size:"))) {
            const QStringList parts =
                line.section(QLatin1Char(':'), 1)
                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);  // "120" "by" "33"
            if (parts.size() == 3) {
                return QSize(parts[0].toInt(), parts[2].toInt());
            }
        }
    }
    return std::nullopt;
}

// The client area in screen coordinates, without decorations. For a window that no longer exists
// no line matches, and the result is 0,0 with size 0x0.
QRect XSession::geometry(const QString& window) const {
    // xwininfo's absolute position is the window's own; xdotool adds a frame's offset twice.
    CommandResult r = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& raw : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString line = raw.trimmed();
        // Worked out for each line before its label is known; text that is not a number becomes 0
        // and is used only if one of the labels below matches.
        int value = line.section(QLatin1Char(':'), 1).trimmed().toInt();
        if (line.startsWith(QLatin1String("Absolute upper-left X:")))
            x = value;
        if (line.startsWith(QLatin1String("Absolute upper-left Y:")))
            y = value;
        if (line.startsWith(QLatin1String("Width:")))
            w = value;
        if (line.startsWith(QLatin1String("Height:")))
            h = value;
    }
    return {x, y, w, h};
}

QString XSession::title(const QString& window) const {
    return xdotool({QStringLiteral("getwindowname"), window}).out.trimmed();
}

// Goes by the window's class instead of its title, so menus, tooltips and message boxes are
// included along with the memos and the icon.
QStringList XSession::programWindows() const {
    CommandResult r = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                               QStringLiteral("--classname"), QStringLiteral("^tacklet$")});
    return r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Narrows the program's windows down to those typed as tooltips. One that closes between the two
// queries has no type left to print and is passed over.
QStringList XSession::tooltips() const {
    QStringList found;
    for (const QString& w : programWindows()) {
        const QString type = run(QStringLiteral("xprop"),
                                 {QStringLiteral("-id"), w, QStringLiteral("_NET_WM_WINDOW_TYPE")})
                                 .out;
        if (type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_TOOLTIP"))) {
            found << w;
        }
    }
    return found;
}

QString XSession::focusedWindow() const {
    return xdotool({QStringLiteral("getwindowfocus")}).out.trimmed();
}

// Compares ids as text, so the window must be given in decimal, as findWindows returns it.
bool XSession::waitForFocus(const QString& window) const {
    return waitUntil([&] { return focusedWindow() == window; });
}

// A window without decorations never counts as centred, since its frame is no taller than its
// client area.
bool XSession::centred(const QString& window) const {
    // Twice the centre, so that odd sizes need no rounding; no frame yet is not centred yet.
    const QRect frame = frameGeometry(window);
    // In doubled units a difference of 2 is one pixel. A frame at x = 412, 200 wide, on a monitor
    // 1024 wide at 0 gives 824 + 200 - 1024 = 0.
    return frame.height() > geometry(window).height() &&
           std::abs(2 * frame.x() + frame.width() - 2 * primaryMonitor().x() -
                    primaryMonitor().width()) <= 2 &&
           std::abs(2 * frame.y() + frame.height() - 2 * primaryMonitor().y() -
                    primaryMonitor().height()) <= 2;
}

// Tells a dialog that belongs to another window from a window of its own. xprop prints "window id"
// only where the property is set.
bool XSession::transient(const QString& window) const {
    return run(QStringLiteral("xprop"),
               {QStringLiteral("-id"), window, QStringLiteral("WM_TRANSIENT_FOR")})
        .out.contains(QStringLiteral("window id"));
}

void XSession::mouseMove(QPoint at) const {
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

// Moves in steps with the button held, so that the program sees motion and not just a press and a
// release far apart.
void XSession::drag(QPoint from, QPoint to) const {
    mouseMove(from);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        // Multiplies before it divides, so the last step lands exactly on the target: from 0,0 to
        // 100,40 the stops are 25,10, then 50,20, 75,30 and 100,40.
        mouseMove(from + (to - from) * i / steps);
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

void XSession::click(QPoint at, int button) const {
    mouseMove(at);
    xdotool({QStringLiteral("click"), QString::number(button)});
}

void XSession::doubleClick(QPoint at) const {
    mouseMove(at);
    // Both clicks come from one xdotool call, so the time between them is the 80 ms asked for and
    // not the time it takes to start a second process.
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

// Takes several keys separated by spaces and presses them in turn. A combination such as ctrl+End
// has no space in it and stays one key press.
void XSession::key(const QString& keys) const {
    QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
    args += keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    xdotool(args);
}

// Call this before type() for text beyond ASCII: it gives each such character a key, so that
// xdotool finds it on the keyboard. The mapping belongs to the server and lasts for the session,
// and mapped_ keeps a repeated character from using up another key.
void XSession::prepareToType(const QString& text) {
    // Keys that the tests never press (multimedia keys) take the characters.
    for (QChar c : text) {
        // 247 is the last keycode given out; once it is used, further characters are left without
        // a key.
        if (c.unicode() < 0x80 || mapped_.contains(c) || nextSpareKeycode_ > 247) {
            continue;
        }
        mapped_ += c;
        // Four hexadecimal digits after a U, the form X uses for Unicode keysyms: メ becomes U30E1.
        QString keysym = QStringLiteral("U%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        // The keysym is given twice, for the key alone and with Shift, so the character comes out
        // either way. The keycode is counted up as it is used.
        run(QStringLiteral("xmodmap"),
            {QStringLiteral("-e"),
             QStringLiteral("keycode %1 = %2 %2").arg(nextSpareKeycode_++).arg(keysym)});
    }
}

void XSession::type(const QString& text) const {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

void XSession::screenshot(const QString& path) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
}

// The image is loaded before the temporary directory goes away on return. If the picture could not
// be taken, the image is null.
QImage XSession::windowImage(const QString& window) const {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("window.png"));
    run(QStringLiteral("import"), {QStringLiteral("-window"), window, path});
    return QImage(path);
}

// i3 leaves the path of its socket on the root window. xprop prints an equals sign only for a
// property that exists.
bool XSession::runsI3() const {
    return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("I3_SOCKET_PATH")})
        .out.contains(QLatin1Char('='));
}

// Counts from 0 whatever the manager, and gives -1 when the number cannot be read.
int XSession::currentWorkspace() const {
    // "_NET_CURRENT_DESKTOP(CARDINAL) = 2"
    const QString out = run(QStringLiteral("xprop"),
                            {QStringLiteral("-root"), QStringLiteral("_NET_CURRENT_DESKTOP")})
                            .out;
    bool ok = false;
    const int n = out.section(QLatin1Char('='), 1).trimmed().toInt(&ok);
    if (!ok || !runsI3()) {
        return ok ? n : -1;
    }
    // i3 numbers the workspaces it has, which come and go: its own names are the numbers.
    // "_NET_DESKTOP_NAMES(UTF8_STRING) = "1", "3""
    const QStringList names = run(QStringLiteral("xprop"),
                                  {QStringLiteral("-root"), QStringLiteral("_NET_DESKTOP_NAMES")})
                                  .out.section(QLatin1Char('='), 1)
                                  .split(QLatin1Char(','));
    // With the i3 workspaces "1" and "3" and the second one showing, n is 1, the name is "3" and
    // the result is 2. A name that is not a number, or an index past the end of the list, gives
    // -1.
    const int named = names.value(n).trimmed().remove(QLatin1Char('"')).toInt(&ok);
    return ok ? named - 1 : -1;
}

// Takes the number that currentWorkspace returns, so for i3 it adds the 1 that was taken off
// there. It only asks for the switch: use waitForWorkspace before relying on it.
void XSession::showWorkspace(int n) const {
    if (runsI3()) {
        // i3 makes a workspace as it is first asked for.
        run(QStringLiteral("i3-msg"), {QStringLiteral("workspace"), QString::number(n + 1)});
        return;
    }
    run(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QString::number(n)});
}

bool XSession::waitForWorkspace(int n) const {
    return waitUntil([&] { return currentWorkspace() == n; });
}

// The value 4294967295 marks a window that is on all workspaces, and it fits only an unsigned
// type. Under i3 this is i3's own index, without the translation through names that
// currentWorkspace makes.
std::optional<quint32> XSession::workspaceOf(const QString& window) const {
    // "_NET_WM_DESKTOP(CARDINAL) = 4294967295"
    const QString out = run(QStringLiteral("xprop"),
                            {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_DESKTOP")})
                            .out;
    bool ok = false;
    const quint32 n = out.section(QLatin1Char('='), 1).trimmed().toUInt(&ok);
    return ok ? std::optional<quint32>(n) : std::nullopt;
}

// Splits the list into whole names, so that a test can compare one exactly where a search in the
// text would also match a longer name. A missing property gives an empty list.
QStringList XSession::atoms(const QString& window, const QString& property) const {
    // "_NET_WM_STATE(ATOM) = _NET_WM_STATE_STICKY, _NET_WM_STATE_FOCUSED"
    const QString out = run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, property}).out;
    if (!out.contains(QLatin1Char('='))) {
        return {};
    }
    QStringList names =
        out.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString& name : names) {
        name = name.trimmed();
    }
    return names;
}

// Finds the top-level window that holds the tray, by climbing from the owner of the tray selection
// to the child of the root window.
std::optional<QString> XSession::trayPanel() const {
    const QByteArray name = display_.toLocal8Bit();
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(
        xcb_connect(name.constData(), nullptr), xcb_disconnect);
    xcb_connection_t* c = connection.get();
    if (xcb_connection_has_error(c)) {
        return std::nullopt;
    }
    auto owner = owned(xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, internAtom(c, "_NET_SYSTEM_TRAY_S0")), nullptr));
    xcb_window_t w = owner ? owner->owner : XCB_NONE;
    for (xcb_window_t below = w; below != XCB_NONE;) {
        auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, below), nullptr));
        if (!tree) {
            // A window that closed during the climb has no tree to report, so there is no panel to
            // name.
            return std::nullopt;
        }
        if (tree->parent == tree->root) {
            // If the owner is itself directly below the root, no other window holds it and nothing
            // is returned.
            return below == w ? std::nullopt : std::optional<QString>(QString::number(below));
        }
        below = tree->parent;
    }
    return std::nullopt;
}

namespace {

// "1920/508x1080/286+1920+0": the size in pixels and millimetres (96 dpi), and the place.
QString monitorGeometry(QRect rect) {
    // An inch is 25.4 mm and 96 pixels, so the factor is 254/960, kept in whole numbers. The
    // fraction is dropped: 1920 pixels give 508 mm and 1080 give 285.
    const auto mm = [](int pixels) { return pixels * 254 / 960; };
    return QStringLiteral("%1/%2x%3/%4+%5+%6")
        .arg(rect.width())
        .arg(mm(rect.width()))
        .arg(rect.height())
        .arg(mm(rect.height()))
        .arg(rect.x())
        .arg(rect.y());
}

}  // namespace

// The position in the list becomes the monitor's number, so the first entry is the primary. It
// stops at the first failure, and monitors added up to then stay. Monitors from an earlier call
// with higher numbers are not removed.
bool XSession::setMonitors(const std::vector<QRect>& monitors) {
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (!addMonitor(static_cast<int>(i), monitors[i])) {
            return false;
        }
    }
    return true;
}

// monitors_ is the session's own record, from which primaryMonitor answers without asking the
// server. A number used again replaces the earlier place.
bool XSession::addMonitor(int number, QRect rect) {
    monitors_[number] = rect;
    // The first shows Xvfb's one output, and is the primary; the others show none.
    const QString output = number == 0 ? QStringLiteral("screen") : QStringLiteral("none");
    return run(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QString::number(number),
                                          monitorGeometry(rect), output})
               .exitCode == 0;
}

bool XSession::removeMonitor(int number) {
    monitors_.erase(number);
    return run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QString::number(number)})
               .exitCode == 0;
}

// Monitor 0 if one was set, otherwise the whole screen, which is also the answer after monitor 0
// was removed.
QRect XSession::primaryMonitor() const {
    const auto first = monitors_.find(0);
    return first != monitors_.end() ? first->second : QRect(QPoint(0, 0), screen_);
}

// The modifier goes down before the button and comes up after it, so the window manager sees it
// held for the whole drag. It has to be released, or later keys in the test would arrive combined
// with it.
void XSession::dragHolding(const QString& modifier, QPoint from, QPoint to, int button) const {
    mouseMove(from);
    xdotool({QStringLiteral("keydown"), modifier});
    xdotool({QStringLiteral("mousedown"), QString::number(button)});
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        mouseMove(from + (to - from) * i / steps);
    }
    xdotool({QStringLiteral("mouseup"), QString::number(button)});
    xdotool({QStringLiteral("keyup"), modifier});
}

// Runs a copy of the program, so its own directory is a scratch one where the tests may put files
// beside it.
TackletInstall::TackletInstall(MemoPlace memos) : memos_(memos) {
    QFile::copy(QStringLiteral(TACKLET_BINARY), path(QStringLiteral("tacklet")));
    QFile::setPermissions(path(QStringLiteral("tacklet")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // mkdir makes one level at a time, so share has to come before share/tacklet.
    for (const char* sub : {"config", "share", "share/tacklet", "runtime", "cache", "home"}) {
        QDir(dir()).mkdir(QString::fromLatin1(sub));
    }
    for (const char* own : {"runtime", "share/tacklet"}) {
        QFile::setPermissions(path(QString::fromLatin1(own)),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // With memos beside the program an empty data file is there before the first start. In the
    // other case none is written, so a first start really finds none.
    if (memos_ == MemoPlace::BesideProgram) {
        writeFile(dataFile(), "");
    }
}

// An absolute name passes through unchanged, so writeFile and readFile take the result of
// dataFile() as well as a short name such as config/tacklet.ini.
QString TackletInstall::path(const QString& name) const {
    return QDir::isAbsolutePath(name) ? name : dir_.filePath(name);
}

// The second place follows from environment(), which points XDG_DATA_HOME at share. The two have
// to change together.
QString TackletInstall::memoDir() const {
    return memos_ == MemoPlace::BesideProgram ? dir() : path(QStringLiteral("share/tacklet"));
}

// Asks the program's own code for the place, with the same memo directory and user, instead of
// repeating the rule here. socketPath() takes its answer from the same call, so the two belong
// together.
QString TackletInstall::lockPath() const {
    return QString::fromStdString(
        chooseLockPlace(memoDir().toStdString(), ::getuid(), StringTable()).lockPath);
}

QString TackletInstall::socketPath() const {
    return QString::fromStdString(
        chooseLockPlace(memoDir().toStdString(), ::getuid(), StringTable()).socketPath);
}

// Starts weston without XWayland, so a program run in it has only Wayland to talk to. ok_ stays as
// it was if weston cannot be started.
WaylandSession::WaylandSession() {
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    giveOwnHome(env, runtime_.filePath(QStringLiteral("home")));
    // Must come after giveOwnHome, which sets this variable to a directory below the home. The
    // socket is looked for directly in runtime_, so weston has to put it there.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.remove(QStringLiteral("DISPLAY"));
    compositor_.setProcessEnvironment(env);
    compositor_.setStandardOutputFile(QProcess::nullDevice());
    compositor_.setStandardErrorFile(QProcess::nullDevice());
    compositor_.start(QStringLiteral("weston"),
                      {QStringLiteral("--backend=headless-backend.so"),
                       QStringLiteral("--width=1024"), QStringLiteral("--height=768"),
                       QStringLiteral("--socket=") + socket(), QStringLiteral("--idle-time=0")});
    if (!compositor_.waitForStarted(static_cast<int>(kDeadline.count()))) {
        return;
    }
    // Ready once it listens on its socket.
    ok_ = waitUntil([&] {
        return QFileInfo::exists(runtime_.filePath(socket())) &&
               compositor_.state() == QProcess::Running;
    });
}

WaylandSession::~WaylandSession() {
    if (compositor_.state() != QProcess::NotRunning) {
        compositor_.terminate();
        if (!compositor_.waitForFinished(static_cast<int>(kDeadline.count()))) {
            compositor_.kill();
            compositor_.waitForFinished(-1);
        }
    }
}

QProcessEnvironment TackletInstall::environment(const WaylandSession& wayland) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without an X display to fall back on, the program either works on Wayland or fails.
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland.socket());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("share")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("state")));
    env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    // The compositor's socket is in its runtime directory, which is the program's too.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), wayland.runtimeDir());
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return env;
}

// Points the program's settings, data, state and cache into the install, so that tests neither see
// nor change the files of whoever runs them.
QProcessEnvironment TackletInstall::environment(const XSession& x) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("share")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("state")));
    // A home of its own too: what the program starts (a session bus) writes there.
    env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Keeps the program away from the machine's session bus and the desktop services on it.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // The program speaks its source language, whatever the machine's locale: the C locale, in
    // UTF-8, in which Qt gives a window's title to the older X property readably too.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        // Each of these takes precedence over LANG. With them removed LANG decides, and a test can
        // choose another language by replacing LANG alone.
        env.remove(QLatin1String(name));
    }
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    return env;
}

// Makes the missing directories on the way. The bytes are written without text translation, so
// carriage returns arrive in the file as given.
void TackletInstall::writeFile(const QString& name, const std::string& bytes) const {
    QFileInfo(path(name)).dir().mkpath(QStringLiteral("."));
    QFile f(path(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
}

// The marker differs from an empty string, so a missing file is not mistaken for an empty one in a
// comparison.
std::string TackletInstall::readFile(const QString& name) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<unreadable>");
}

TackletProcess::TackletProcess(const XSession& x, const TackletInstall& install, QString program)
    : x_(x),
      install_(install),
      program_(program.isEmpty() ? install.path(QStringLiteral("tacklet")) : std::move(program)) {}

// A program still running at the end of a test, as after a failed assertion, is killed without a
// chance to save.
TackletProcess::~TackletProcess() {
    if (running()) {
        process_.kill();
        process_.waitForFinished(-1);
    }
}

bool TackletProcess::start() {
    return start(install_.environment(x_));
}

// True means that the process was started, not that its window is there; ProgramTest::startProgram
// waits for that.
bool TackletProcess::start(const QProcessEnvironment& environment) {
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(install_.dir());
    // Passes on the arguments the process already has, which is how those set by startWith get
    // here. They stay for a later start() too.
    process_.start(program_, process_.arguments());
    return process_.waitForStarted(static_cast<int>(kDeadline.count()));
}

bool TackletProcess::startWith(const QStringList& arguments) {
    process_.setArguments(arguments);
    return start();
}

// Call before start(). The mask is set in the child between fork and exec, so the test's own mask
// does not change.
void TackletProcess::setUmask(mode_t mask) {
    process_.setChildProcessModifier([mask] { ::umask(mask); });
}

// Call before start(). Appending keeps what earlier runs wrote. The output then goes to the file,
// and errorOutput() has nothing to read.
void TackletProcess::writeErrorsTo(const QString& file) {
    process_.setStandardErrorFile(file, QIODevice::Append);
}

void TackletProcess::signal(int signalNumber) {
    // After the process has ended its id is 0, and a signal sent to 0 would go to the test's own
    // process group.
    if (running()) {
        ::kill(static_cast<pid_t>(process_.processId()), signalNumber);
    }
}

int TackletProcess::waitForExit(std::chrono::milliseconds timeout) {
    // waitForFinished is also false when the process had ended before the call, so running() is
    // needed to tell that from a timeout.
    if (!process_.waitForFinished(static_cast<int>(timeout.count())) && running()) {
        return -1;
    }
    // A program killed by a signal gives -1, the same as one that did not end in time; 0 therefore
    // means that it ended by itself and in order.
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

// Reading takes the output away: a second call returns only what has come since.
QString TackletProcess::errorOutput() {
    return QString::fromLocal8Bit(process_.readAllStandardError());
}

QString TackletProcess::errorOutputSoFar() {
    // No event loop runs here to read the pipe: read what is in it now.
    process_.setReadChannel(QProcess::StandardError);
    // Each round takes in what is ready without waiting, and the loop ends as soon as nothing more
    // is there.
    while (process_.waitForReadyRead(0)) {
    }
    return errorOutput();
}

// A fatal failure in SetUp keeps googletest from running the test body, so tests can count on a
// working session.
void ProgramTest::SetUp() {
    ASSERT_TRUE(x.ok()) << "no X server with a window manager: " << x.error().toStdString();
}

void ProgramTest::startProgram() {
    startProgram(install.environment(x));
}

// Sets icon, which the menu and the checks for message boxes depend on. A fatal assertion here
// returns from this method only, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop their test
// as well.
void ProgramTest::startProgram(const QProcessEnvironment& environment) {
    ASSERT_TRUE(program.start(environment));
    // A message box has the same title, but belongs to the icon.
    ASSERT_TRUE(waitUntil([&] {
        for (const QString& w : x.findWindows(QStringLiteral("^Tacklet$"))) {
            if (!x.transient(w)) {
                icon = w;
                return true;
            }
        }
        return false;
    })) << "no icon";
}

::testing::AssertionResult ProgramTest::chooseFromMenu(const QString& key) {
    // The menu is a window of its own: open once a new window shows, closed once it goes.
    const QStringList before = x.programWindows();
    // Button 3 is the right one. The list of windows has to be taken before this click, since the
    // menu is recognised by not being in it.
    x.click(x.geometry(icon).center(), 3);
    QString menu;
    if (!waitUntil([&] {
            for (const QString& w : x.programWindows()) {
                // The first window that was not there before is taken for the menu, so no other
                // window of the program should be about to open.
                if (!before.contains(w)) {
                    menu = w;
                    return true;
                }
            }
            return false;
        })) {
        return ::testing::AssertionFailure()
               << "no menu to choose " << key.toStdString() << " from";
    }
    // A key pressed before the new menu holds the keyboard goes to another window, which
    // ignores it: press it again while the menu stays open.
    if (!waitUntil([&] {
            x.key(key);
            // Five seconds for the menu to close before the key is pressed again, so that a slow
            // menu is not sent it twice. The outer wait limits how long this goes on.
            return waitUntil([&] { return !x.programWindows().contains(menu); }, 5s);
        })) {
        return ::testing::AssertionFailure() << "the menu stays open after " << key.toStdString();
    }
    return ::testing::AssertionSuccess();
}

// Reads the file, not the screen: a change that the program has not saved yet does not show here.
std::vector<MemoRecord> ProgramTest::savedMemos() const {
    return parseDataFile(install.readFile(install.dataFile())).records;
}

// Starts a second process of the program beside the running one. The same environment leads it to
// the same memo directory, and so to the program that is to carry out the command.
CommandResult ProgramTest::tacklet(const QStringList& arguments) const {
    return tacklet(arguments, install.environment(x));
}

CommandResult ProgramTest::tacklet(const QStringList& arguments,
                                   const QProcessEnvironment& environment) const {
    // The working directory is the same as in TackletProcess::start, so relative names mean the
    // same to both.
    return runToTheEnd(install.path(QStringLiteral("tacklet")), arguments, environment,
                       install.dir());
}

}  // namespace tacklet::e2e
