// The program as a desktop installs it: the installed tree, and the choice of window system on
// a Wayland session. (The Debian package: scripts/package-check.)
#include <gtest/gtest.h>

#include <QFile>

#include <unistd.h>
#include <xcb/xcb.h>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "harness.h"

namespace tacklet::e2e {
namespace {

CommandResult runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    CommandResult result;
    // As long as it takes: the test's own time limit ends a hang.
    if (!p.waitForFinished(-1)) {
        return result;
    }
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    result.out = QString::fromUtf8(p.readAll());
    return result;
}

// The keys of one group of a desktop entry.
std::map<QString, QString> desktopEntry(const QString& path,
                                        const QString& group = QStringLiteral("Desktop Entry")) {
    std::map<QString, QString> keys;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return keys;
    }
    bool inGroup = false;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
        } else if (inGroup && line.contains(QLatin1Char('='))) {
            keys[line.section(QLatin1Char('='), 0, 0)] = line.section(QLatin1Char('='), 1);
        }
    }
    return keys;
}

TEST(DesktopE2e, TheInstalledTreeStartsAndShowsItsIcon) {
    QTemporaryDir prefix;
    CommandResult install = runTool(QStringLiteral(TACKLET_CMAKE),
                                    {QStringLiteral("--install"), QStringLiteral(TACKLET_BUILD_DIR),
                                     QStringLiteral("--prefix"), prefix.path()});
    ASSERT_EQ(install.exitCode, 0) << install.out.toStdString();

    auto entry =
        desktopEntry(prefix.filePath(QStringLiteral("share/applications/tacklet.desktop")));
    EXPECT_EQ(entry[QStringLiteral("Type")], QStringLiteral("Application"));
    EXPECT_EQ(entry[QStringLiteral("Name")], QStringLiteral("Tacklet"));
    EXPECT_TRUE(entry[QStringLiteral("Categories")].contains(QStringLiteral("Utility")));
    EXPECT_FALSE(entry[QStringLiteral("Comment[ja]")].isEmpty());
    // A launcher shows that the program is starting, until its first window shows.
    EXPECT_EQ(entry[QStringLiteral("StartupNotify")], QStringLiteral("true"));
    // The entry's actions: a new memo, and the manual.
    EXPECT_EQ(entry[QStringLiteral("Actions")], QStringLiteral("new-memo;manual;"));
    const QString entryFile = prefix.filePath(QStringLiteral("share/applications/tacklet.desktop"));
    EXPECT_EQ(
        desktopEntry(entryFile, QStringLiteral("Desktop Action new-memo"))[QStringLiteral("Exec")],
        QStringLiteral("tacklet --new"));
    EXPECT_TRUE(
        desktopEntry(entryFile, QStringLiteral("Desktop Action manual"))[QStringLiteral("Exec")]
            .endsWith(QStringLiteral(" man tacklet")));
    // The entry names what was installed.
    const QString binary = prefix.filePath(QStringLiteral("bin/") + entry[QStringLiteral("Exec")]);
    const QString iconFile =
        prefix.filePath(QStringLiteral("share/icons/hicolor/32x32/apps/") +
                        entry[QStringLiteral("Icon")] + QStringLiteral(".png"));
    ASSERT_TRUE(QFileInfo(binary).isExecutable()) << binary.toStdString();
    const QImage icon(iconFile);
    ASSERT_EQ(icon.size(), QSize(32, 32)) << iconFile.toStdString();
    for (int size : {16, 22, 24, 48, 64, 128, 256}) {
        const QString file =
            prefix.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png")
                                .arg(QString::number(size), entry[QStringLiteral("Icon")]));
        EXPECT_EQ(QImage(file).size(), QSize(size, size)) << file.toStdString();
    }
    QFile scalable(prefix.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/") +
                                   entry[QStringLiteral("Icon")] + QStringLiteral(".svg")));
    ASSERT_TRUE(scalable.open(QIODevice::ReadOnly)) << scalable.fileName().toStdString();
    EXPECT_TRUE(scalable.readAll().contains("<svg "));
    // Software centres find the program through its metainfo, which names the entry.
    QFile metainfo(
        prefix.filePath(QStringLiteral("share/metainfo/org.example.tacklet.metainfo.xml")));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly)) << metainfo.fileName().toStdString();
    EXPECT_TRUE(metainfo.readAll().contains(
        R"(<launchable type="desktop-id">tacklet.desktop</launchable>)"));
    QFile manual(prefix.filePath(QStringLiteral("share/man/man1/tacklet.1")));
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly)) << manual.fileName().toStdString();
    EXPECT_TRUE(manual.readAll().contains("\n.SH NAME\ntacklet \\- "));

    XSession x;
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    TackletInstall home;
    TackletProcess program(x, home, binary);
    ASSERT_TRUE(program.start());
    auto window = x.waitForWindow(QStringLiteral("^Tacklet$"));
    ASSERT_TRUE(window);
    // The icon window: the 32 x 32 icon centred at the top, on the window's own colour.
    QImage shown;
    const QColor background(0, 128, 128);
    int differing = -1;
    waitUntil([&] {
        shown = x.windowImage(*window).convertToFormat(QImage::Format_RGB32);
        if (shown.isNull()) {
            return false;
        }
        QPoint at((shown.width() - 32) / 2, 4);
        differing = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                QRgb p = icon.pixel(x, y);
                QRgb expected = qAlpha(p) == 255 ? p : background.rgb();
                if (qAlpha(p) == 255 || qAlpha(p) == 0) {
                    differing += shown.pixel(at.x() + x, at.y() + y) != (expected | 0xFF000000);
                }
            }
        }
        return differing == 0;
    });
    EXPECT_EQ(differing, 0) << "pixels of the icon window that differ from the installed icon";
    x.screenshot(QStringLiteral(TACKLET_SHOTS "/installed-icon.png"));
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
}

// The startup notification messages sent to the root window, as a launcher receives them.
class StartupMessages {
  public:
    explicit StartupMessages(const QString& display)
        : c_(xcb_connect(display.toLocal8Bit().constData(), nullptr)) {
        if (xcb_connection_has_error(c_) != 0) {
            return;
        }
        begin_ = atom("_NET_STARTUP_INFO_BEGIN");
        more_ = atom("_NET_STARTUP_INFO");
        // They are sent with the mask of property changes.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        ok_ = xcb_request_check(c_, xcb_change_window_attributes_checked(
                                        c_, root, XCB_CW_EVENT_MASK, &mask)) == nullptr;
    }
    ~StartupMessages() { xcb_disconnect(c_); }
    StartupMessages(const StartupMessages&) = delete;
    StartupMessages& operator=(const StartupMessages&) = delete;

    bool ok() const { return ok_; }

    // Every whole message received so far. Each comes in pieces of 20 bytes, the first of
    // another type, and ends with a zero byte.
    QStringList received() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (m->format == 8 && (m->type == begin_ || m->type == more_)) {
                    std::string& piece = partial_[m->window];
                    if (m->type == begin_) {
                        piece.clear();
                    }
                    const char* data = reinterpret_cast<const char*>(m->data.data8);
                    const std::size_t n = ::strnlen(data, sizeof m->data.data8);
                    piece.append(data, n);
                    if (n < sizeof m->data.data8) {
                        whole_ << QString::fromStdString(piece);
                        partial_.erase(m->window);
                    }
                }
            }
            std::free(event);
        }
        return whole_;
    }

  private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom =
            reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    xcb_connection_t* c_;
    bool ok_ = false;
    xcb_atom_t begin_ = XCB_ATOM_NONE;
    xcb_atom_t more_ = XCB_ATOM_NONE;
    std::map<xcb_window_t, std::string> partial_;
    QStringList whole_;
};

// The desktop entry asks for startup notification: a launcher then shows that the program is
// starting until the program says it has started, which the program's first window does.
class LaunchFeedbackE2e : public ::testing::TestWithParam<bool> {};

TEST_P(LaunchFeedbackE2e, AStartFromALauncherEndsItsFeedback) {
    const bool tray = GetParam();
    XSession x;
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    if (tray) {
        ASSERT_TRUE(x.startTray());
    }
    StartupMessages messages(x.display());
    ASSERT_TRUE(messages.ok());
    TackletInstall install;
    TackletProcess program(x, install);
    QProcessEnvironment env = install.environment(x);
    const QString id = QStringLiteral("launcher-%1-tacklet_TIME0").arg(::getpid());
    env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), id);
    ASSERT_TRUE(program.start(env));
    const QString ended = QStringLiteral("remove: ID=") + id;
    EXPECT_TRUE(waitUntil([&] { return messages.received().contains(ended); }))
        << messages.received().join(QLatin1Char('\n')).toStdString();
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
}

// A later start takes part in the launch too: one without a command ends the launcher's, and a
// new memo asked for from the shell is a launch of its own, whose dialog is the launch's window
// (so that the desktop lets it take the keyboard), ended once the dialog shows.
TEST_P(LaunchFeedbackE2e, ALaterStartEndsItsLaunchAndANewMemosDialogIsALaunchsWindow) {
    XSession x;
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    if (GetParam()) {
        ASSERT_TRUE(x.startTray());
    }
    TackletInstall install;
    TackletProcess program(x, install);
    ASSERT_TRUE(program.start());
    auto later = [&](const QStringList& args, const QString& id) {
        QProcessEnvironment env = install.environment(x);
        if (!id.isEmpty()) {
            env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), id);
        }
        return runToTheEnd(install.path(QStringLiteral("tacklet")), args, env, install.dir());
    };
    // Running once it answers a command (one that starts no program of its own).
    CommandResult saved;
    ASSERT_TRUE(waitUntil([&] {
        return (saved = later({QStringLiteral("--save")}, {})).exitCode == 0;
    })) << saved.exitCode
        << " " << saved.err.toStdString() << " running " << program.running() << " lock "
        << QFile::exists(install.lockPath()) << " " << program.errorOutput().toStdString();
    StartupMessages messages(x.display());
    ASSERT_TRUE(messages.ok());
    auto startupIdOf = [&](const QString& window) {
        return x.textProperty(window, QStringLiteral("_NET_STARTUP_ID"));
    };
    auto closeEditor = [&](const QString& editor) {
        EXPECT_TRUE(x.waitForFocus(editor));
        x.key(QStringLiteral("Tab Tab space"));  // Cancel
        return waitUntil([&] { return x.findWindows(QStringLiteral("^メモの編集$")).isEmpty(); });
    };

    const QString plain = QStringLiteral("launcher-%1-plain_TIME0").arg(::getpid());
    EXPECT_EQ(later({}, plain).exitCode, 0);
    EXPECT_TRUE(waitUntil([&] { return messages.received().contains("remove: ID=" + plain); }))
        << messages.received().join(QLatin1Char('\n')).toStdString();

    const QString launched = QStringLiteral("launcher-%1-new_TIME0").arg(::getpid());
    ASSERT_EQ(later({QStringLiteral("--new")}, launched).exitCode, 0);
    auto editor = x.waitForWindow(QStringLiteral("^メモの編集$"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(startupIdOf(*editor), launched);
    EXPECT_TRUE(waitUntil([&] { return messages.received().contains("remove: ID=" + launched); }));
    ASSERT_TRUE(closeEditor(*editor));

    // From a shell: a launch of the start's own, announced before the dialog shows.
    ASSERT_EQ(later({QStringLiteral("--new")}, {}).exitCode, 0);
    editor = x.waitForWindow(QStringLiteral("^メモの編集$"));
    ASSERT_TRUE(editor);
    const QString own = startupIdOf(*editor);
    EXPECT_TRUE(own.contains(QStringLiteral("_TIME"))) << own.toStdString();
    EXPECT_TRUE(waitUntil([&] {
        const QStringList said = messages.received();
        const auto announced = std::find_if(said.begin(), said.end(), [&](const QString& m) {
            return m.startsWith("new: ID=" + own + " ");
        });
        const auto ended = std::find(said.begin(), said.end(), "remove: ID=" + own);
        return announced != said.end() && ended != said.end() && announced < ended;
    })) << messages.received().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(closeEditor(*editor));
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Icons, LaunchFeedbackE2e, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "TrayIcon" : "DesktopIcon");
});

// A Wayland session where no compositor answers at this name: only X can show the program.
constexpr auto kNoCompositor = "tacklet-test-no-compositor";

QProcessEnvironment waylandSession(QProcessEnvironment env) {
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QLatin1String(kNoCompositor));
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    return env;
}

TEST(DesktopE2e, OnAWaylandSessionTheProgramRunsThroughXWayland) {
    XSession x;
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    TackletInstall install;
    TackletProcess program(x, install);
    ASSERT_TRUE(program.start(waylandSession(install.environment(x))));
    EXPECT_TRUE(x.waitForWindow(QStringLiteral("^Tacklet$")));
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    // Qt left to itself tries Wayland first and says so when that fails; here it never tried.
    QString said = program.errorOutput();
    EXPECT_FALSE(said.contains(QStringLiteral("wayland"), Qt::CaseInsensitive))
        << said.toStdString();
}

TEST(DesktopE2e, WithoutXWaylandOrAWaylandTheProgramCanUseItSaysSoInOneLine) {
    XSession x;
    TackletInstall install;
    TackletProcess program(x, install);
    QProcessEnvironment env = waylandSession(install.environment(x));
    env.remove(QStringLiteral("DISPLAY"));
    ASSERT_TRUE(program.start(env));
    // No compositor answers (and this Qt may have no Wayland plugin): the program says so
    // before Qt would abort, and ends.
    EXPECT_EQ(program.waitForExit(), 1);
    QString said = program.errorOutput();
    EXPECT_TRUE(
        said.startsWith(QStringLiteral("tacklet: XWayland がなく (DISPLAY が設定されていません)")))
        << said.toStdString();
    EXPECT_EQ(said.count(QLatin1Char('\n')), 1) << said.toStdString();
    EXPECT_FALSE(QFile::exists(install.lockPath()));
}

}  // namespace
}  // namespace tacklet::e2e
