// The program on the desktops people use: each window manager with and without a system tray.
// Memos stay on the screen whatever program is active and keep their place when hidden, shown
// and edited; new memos never pile up exactly on one another; a command from the shell gives
// its dialog the keyboard; memos move while a dialog is open; and a dialog the window manager
// minimises comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <ostream>

#include "core/memo/palette.h"
#include "harness.h"

namespace tacklet::e2e {
namespace {

struct Desktop {
    const char* name;
    WindowManager manager;
    bool tray;  // a system tray: the panel of those that have one, else one started beside
    bool twoMonitors = false;  // a screen shown by two monitors side by side
};

const QSize kTwoMonitorsScreen(3840, 1080);

void PrintTo(const Desktop& d, std::ostream* out) {
    *out << d.name;
}

bool hasPanel(WindowManager manager) {
    return manager == WindowManager::Fluxbox || manager == WindowManager::Icewm ||
           manager == WindowManager::I3;
}

// Two of them at the top edge, where a window manager that reads a memo's place as if the memo
// had a title bar of its own would see it partly off the screen.
const std::vector<MemoRecord> kStored{
    {40, 0, 120, 40, "1top"},
    {300, 300, 120, 40, "2middle"},
    {600, 15, 150, 50, "3right"},
};

const QString kEditor = QStringLiteral("^メモの編集$");

// The colour a memo is filled with.
QColor fillOf(const MemoRecord& memo) {
    const std::uint32_t bgr = MemoPalette[*paletteIndex(memo.text)];
    return QColor(redOf(bgr), greenOf(bgr), blueOf(bgr));
}

class DesktopsE2e : public ProgramTest, public ::testing::WithParamInterface<Desktop> {
  protected:
    DesktopsE2e()
        : ProgramTest(GetParam().manager, GetParam().tray,
                      GetParam().twoMonitors ? kTwoMonitorsScreen : XSession::screenSize()) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        if (GetParam().twoMonitors) {
            ASSERT_TRUE(x.setMonitors({QRect(0, 0, 1920, 1080), QRect(1920, 0, 1920, 1080)}));
        }
        if (GetParam().tray && !hasPanel(GetParam().manager)) {
            ASSERT_TRUE(x.startTray());
        }
        install.writeFile(install.dataFile(), formatDataFile(kStored));
        ASSERT_TRUE(program.start());
        for (const char* title : {"top", "middle", "right"}) {
            auto found = x.waitForWindow(QStringLiteral("^%1$").arg(QLatin1String(title)));
            ASSERT_TRUE(found) << title;
            memos[title] = *found;
        }
    }

    // `tacklet --new TEXT` from the shell, confirmed: the new memo's window.
    std::optional<QString> newMemo(const QString& text) {
        CommandResult made = tacklet({QStringLiteral("--new"), text});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        auto editor = x.waitForWindow(kEditor);
        if (!editor || !x.waitForFocus(*editor)) {
            ADD_FAILURE() << "no edit dialog with the keyboard";
            return std::nullopt;
        }
        x.key(QStringLiteral("alt+o"));
        if (!waitUntil([&] { return x.findWindows(kEditor).isEmpty(); })) {
            ADD_FAILURE() << "the edit dialog stays open";
            return std::nullopt;
        }
        return x.waitForWindow(QStringLiteral("^%1$").arg(text));
    }

    // Opens a memo's edit dialog by a double-click; one that a busy window manager took for
    // two clicks is given again.
    std::optional<QString> openEditor(const QString& memo) {
        const QPoint at = x.geometry(memo).topLeft() + QPoint(20, 15);
        std::optional<QString> editor;
        waitUntil([&] {
            x.doubleClick(at);
            editor = x.waitForWindow(kEditor, 5s);
            return editor.has_value();
        });
        return editor;
    }

    std::vector<MemoRecord> savedAtTheEnd() {
        program.signal(SIGTERM);
        EXPECT_EQ(program.waitForExit(), 0);
        return savedMemos();
    }

    std::map<std::string, QString> memos;  // by title
};

TEST_P(DesktopsE2e, StoredMemosComeBackWhereTheyWere) {
    for (const MemoRecord& stored : kStored) {
        const std::string title = stored.text.substr(1);
        EXPECT_EQ(x.geometry(memos[title]),
                  QRect(stored.left, stored.top, stored.width, stored.height))
            << title;
    }
}

TEST_P(DesktopsE2e, MemosStayOnTheScreenWhileAnotherProgramIsActive) {
    // On the screen, not just mapped: a compositing window manager hides a window by no
    // longer drawing it.
    auto onTheScreen = [&] {
        const QImage screen = x.windowImage(QStringLiteral("root"));
        return std::all_of(kStored.begin(), kStored.end(), [&](const MemoRecord& stored) {
            const QPoint inside(stored.left + stored.width - 6, stored.top + stored.height - 6);
            return screen.pixelColor(inside) == fillOf(stored);
        });
    };
    ASSERT_TRUE(waitUntil(onTheScreen)) << "memos never drawn";
    auto other = x.startOtherProgram(QStringLiteral("other program"));
    ASSERT_TRUE(other) << "no other program";
    x.click(x.geometry(*other).center());
    ASSERT_TRUE(waitUntil([&] { return x.activeWindow() == *other; })) << "other program inactive";
    // A window manager hides windows of inactive programs once it has settled the activation:
    // twice caught up, it has.
    ASSERT_TRUE(x.waitForWindowManagerToCatchUp());
    ASSERT_TRUE(x.waitForWindowManagerToCatchUp());
    for (const auto& [title, window] : memos) {
        EXPECT_TRUE(x.shown(window)) << title;
        // Normal windows of their own: some window managers hide a utility window, or one
        // transient for another, while its program is not the active one.
        const QString type = x.run(QStringLiteral("xprop"), {QStringLiteral("-id"), window,
                                                             QStringLiteral("_NET_WM_WINDOW_TYPE")})
                                 .out;
        EXPECT_TRUE(type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL"))) << title;
        EXPECT_FALSE(type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY"))) << title;
        EXPECT_FALSE(x.transient(window)) << title;
    }
    EXPECT_TRUE(onTheScreen());
}

TEST_P(DesktopsE2e, NewMemosLieApartAndKeepTheirPlaceWhenEditedHiddenAndShown) {
    std::map<QString, QString> made;  // text -> window
    std::map<QString, QPoint> placed;
    for (const QString& text :
         {QStringLiteral("aaa"), QStringLiteral("bbb"), QStringLiteral("ccc")}) {
        auto memo = newMemo(text);
        ASSERT_TRUE(memo) << text.toStdString();
        ASSERT_TRUE(x.waitForWindowManagerToCatchUp());
        made[text] = *memo;
        placed[text] = x.geometry(*memo).topLeft();
    }
    EXPECT_NE(placed["aaa"], placed["bbb"]);
    EXPECT_NE(placed["bbb"], placed["ccc"]);
    EXPECT_NE(placed["aaa"], placed["ccc"]);
    auto stayed = [&](const char* when) {
        for (const auto& [text, window] : made) {
            EXPECT_EQ(x.geometry(window).topLeft(), placed[text]) << text.toStdString() << when;
        }
    };
    // The first one's edit, cancelled: text box, OK, Cancel.
    auto editor = openEditor(made["aaa"]);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(x.waitForFocus(*editor));
    x.key(QStringLiteral("Tab Tab space"));
    ASSERT_TRUE(waitUntil([&] { return x.findWindows(kEditor).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return x.viewable(made["aaa"]); }));
    ASSERT_TRUE(x.waitForWindowManagerToCatchUp());
    stayed(", after an edit");
    ASSERT_EQ(tacklet({QStringLiteral("--hide-all")}).exitCode, 0);
    ASSERT_EQ(tacklet({QStringLiteral("--show-all")}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return x.viewable(made["ccc"]); }));
    ASSERT_TRUE(x.waitForWindowManagerToCatchUp());
    stayed(", hidden and shown");
    // Stored where they are.
    for (const MemoRecord& r : savedAtTheEnd()) {
        const QString text = QString::fromStdString(r.text.substr(1));
        if (placed.count(text) != 0) {
            EXPECT_EQ(QPoint(r.left, r.top), placed[text]) << r.text;
        }
    }
}

TEST_P(DesktopsE2e, ADialogOpenedFromTheShellTakesTheKeyboard) {
    // The user clicked a memo, then typed in another program: the command comes from there.
    x.click(x.geometry(memos["right"]).center());
    auto other = x.startOtherProgram(QStringLiteral("shell"));
    ASSERT_TRUE(other);
    x.click(x.geometry(*other).center());
    ASSERT_TRUE(waitUntil([&] { return x.activeWindow() == *other; }));
    x.type(QStringLiteral("tacklet --new"));
    ASSERT_EQ(tacklet({QStringLiteral("--new")}).exitCode, 0);
    auto editor = x.waitForWindow(kEditor);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(x.waitForFocus(*editor));
    x.type(QStringLiteral("hello"));
    x.key(QStringLiteral("alt+o"));
    EXPECT_TRUE(x.waitForWindow(QStringLiteral("^hello$")));
}

TEST_P(DesktopsE2e, MemosMoveWhileADialogIsOpen) {
    auto editor = openEditor(memos["middle"]);
    ASSERT_TRUE(editor);
    // The dialog, frame and all, in the middle of the screen.
    EXPECT_TRUE(waitUntil([&] { return x.centred(*editor); }))
        << x.frameGeometry(*editor).x() << "," << x.frameGeometry(*editor).y() << " "
        << x.frameGeometry(*editor).width() << "x" << x.frameGeometry(*editor).height();
    const QString top = memos["top"];
    const QPoint from = x.geometry(top).topLeft();
    x.drag(from + QPoint(60, 20), from + QPoint(100, 50));
    EXPECT_TRUE(waitUntil([&] { return x.geometry(top).topLeft() == from + QPoint(40, 30); }))
        << "at " << x.geometry(top).x() << "," << x.geometry(top).y();
}

TEST_P(DesktopsE2e, ADialogTheWindowManagerMinimisesComesBack) {
    auto editor = openEditor(memos["middle"]);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(x.waitForFocus(*editor));
    x.xdotool({QStringLiteral("windowminimize"), *editor});
    ASSERT_TRUE(x.waitForWindowManagerToCatchUp());
    ASSERT_TRUE(waitUntil([&] { return x.shown(*editor); }));
    // And the program takes commands once it is closed: a click in its text box, then the
    // keys to Cancel.
    x.click(x.geometry(*editor).topLeft() + QPoint(60, 80));
    ASSERT_TRUE(x.waitForFocus(*editor));
    x.key(QStringLiteral("Tab Tab space"));
    ASSERT_TRUE(waitUntil([&] { return x.findWindows(kEditor).isEmpty(); }));
    CommandResult shown = tacklet({QStringLiteral("--show-all")});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    for (const char* title : {"top", "middle", "right"}) {
        EXPECT_TRUE(waitUntil([&] { return x.viewable(memos[title]); })) << title;
    }
}

TEST_P(DesktopsE2e, TheIconMovesToATrayThatComesAndBackWhenItGoes) {
    if (hasPanel(GetParam().manager)) {
        GTEST_SKIP() << "the panel's tray lasts as long as the window manager";
    }
    auto desktopIcon = [&] {
        for (const QString& w : x.findWindows(QStringLiteral("^Tacklet$"))) {
            if (!x.transient(w)) {
                return true;
            }
        }
        return false;
    };
    // A window of the program's that is neither a memo nor the desktop icon.
    auto trayIcon = [&] {
        QStringList windows = x.programWindows();
        for (const auto& memo : memos) {
            windows.removeAll(memo.second);
        }
        for (const QString& w : x.findWindows(QStringLiteral("^Tacklet$"))) {
            windows.removeAll(w);
        }
        return !windows.isEmpty();
    };
    auto inTheTray = [&] { return trayIcon() && !desktopIcon(); };
    auto onTheDesktop = [&] { return desktopIcon() && !trayIcon(); };
    if (GetParam().tray) {
        ASSERT_TRUE(waitUntil(inTheTray));
        ASSERT_TRUE(x.stopTray());
        EXPECT_TRUE(waitUntil(onTheDesktop)) << "the tray went";
        ASSERT_TRUE(x.startTray());
        EXPECT_TRUE(waitUntil(inTheTray)) << "the tray came back";
    } else {
        ASSERT_TRUE(waitUntil(onTheDesktop));
        ASSERT_TRUE(x.startTray());
        EXPECT_TRUE(waitUntil(inTheTray)) << "a tray came";
        ASSERT_TRUE(x.stopTray());
        EXPECT_TRUE(waitUntil(onTheDesktop)) << "the tray went";
    }
    // The menu works from wherever the icon is: a new memo from the shell still comes.
    auto memo = newMemo(QStringLiteral("after"));
    EXPECT_TRUE(memo);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopsE2e,
                         ::testing::Values(Desktop{"Openbox", WindowManager::Openbox, false},
                                           Desktop{"OpenboxTray", WindowManager::Openbox, true},
                                           Desktop{"FluxboxTray", WindowManager::Fluxbox, true},
                                           Desktop{"FluxboxNoPanel", WindowManager::Fluxbox, false},
                                           Desktop{"IcewmTray", WindowManager::Icewm, true},
                                           Desktop{"IcewmNoPanel", WindowManager::Icewm, false},
                                           Desktop{"Xfwm4", WindowManager::Xfwm4, false},
                                           Desktop{"Xfwm4Tray", WindowManager::Xfwm4, true},
                                           Desktop{"Mutter", WindowManager::Mutter, false},
                                           Desktop{"MutterTray", WindowManager::Mutter, true},
                                           Desktop{"Kwin", WindowManager::Kwin, false},
                                           Desktop{"KwinTray", WindowManager::Kwin, true},
                                           Desktop{"Marco", WindowManager::Marco, false},
                                           Desktop{"MarcoTray", WindowManager::Marco, true},
                                           Desktop{"I3", WindowManager::I3, false},
                                           Desktop{"I3Tray", WindowManager::I3, true},
                                           Desktop{"OpenboxTwoMonitors", WindowManager::Openbox,
                                                   false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tacklet::e2e
