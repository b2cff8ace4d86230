// The program on desktops with workspaces, under each window manager with and without a tray:
// the user changes workspace whenever they like, however they ask, and nothing of the program
// takes them back; memos and the desktop icon are on every workspace; a dialog opens on the
// workspace the user is on, with the keyboard. And the windows the program depends on are where
// the user can reach them: its icon is never in a tray nobody can see, and its dialogs offer
// no minimising or maximising where the window manager lets them say so.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <ostream>
#include <vector>

#include "core/platform/workspace.h"
#include "harness.h"

namespace tacklet::e2e {
namespace {

struct Desktop {
    const char* name;
    WindowManager manager;
    bool tray;  // a system tray: the panel of those that have one, else one started beside
    // Keys that go from the first workspace to the second, where the window manager has any
    // from the start (kwin's come from a service of the session bus, which here has no display).
    const char* nextWorkspaceKeys;
};

void PrintTo(const Desktop& d, std::ostream* out) {
    *out << d.name;
}

bool hasPanel(WindowManager manager) {
    return manager == WindowManager::Fluxbox || manager == WindowManager::Icewm ||
           manager == WindowManager::I3;
}

const std::vector<MemoRecord> kStored{
    {40, 40, 120, 40, "1first"},
    {300, 300, 120, 40, "2second"},
};

const QString kEditor = QStringLiteral("^メモの編集$");

class WorkspacesE2e : public ProgramTest, public ::testing::WithParamInterface<Desktop> {
  protected:
    WorkspacesE2e() : ProgramTest(GetParam().manager, GetParam().tray) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        if (GetParam().tray && !hasPanel(GetParam().manager)) {
            ASSERT_TRUE(x.startTray());
        }
        ASSERT_GE(x.currentWorkspace(), 0) << "the window manager shows no workspaces";
        install.writeFile(install.dataFile(), formatDataFile(kStored));
        ASSERT_NO_FATAL_FAILURE(startAndFindMemos());
    }

    void startAndFindMemos() {
        ASSERT_TRUE(program.start());
        memos.clear();
        for (const char* title : {"first", "second"}) {
            auto found = x.waitForWindow(QStringLiteral("^%1$").arg(QLatin1String(title)));
            ASSERT_TRUE(found) << title;
            memos[title] = *found;
        }
    }

    // The icon window on the desktop, while there is no tray to hold the icon.
    std::optional<QString> desktopIcon() const {
        for (const QString& w : x.findWindows(QStringLiteral("^Tacklet$"))) {
            if (!x.transient(w)) {
                return w;
            }
        }
        return std::nullopt;
    }

    // A window of the program's in the tray: neither a memo nor a window titled as the icon.
    bool trayIcon() const {
        QStringList windows = x.programWindows();
        for (const auto& memo : memos) {
            windows.removeAll(memo.second);
        }
        for (const QString& w : x.findWindows(QStringLiteral("^Tacklet$"))) {
            windows.removeAll(w);
        }
        return !windows.isEmpty();
    }

    // What the user sees of the program on the workspace shown: every memo and, without a
    // tray, the desktop icon. Empty when all are there, else what is missing.
    std::string missingHere() const {
        std::string missing;
        // Each marked before it was mapped, and kept so by the window manager.
        for (const auto& [title, window] : memos) {
            if (!x.shown(window) || x.workspaceOf(window) != kEveryWorkspace) {
                missing += title + " ";
            }
        }
        if (!GetParam().tray) {
            const std::optional<QString> icon = desktopIcon();
            if (!icon || x.workspaceOf(*icon) != kEveryWorkspace) {
                missing += "the icon";
            }
        }
        return missing;
    }

    // Once the program has handled what the window manager told it of the change, and the
    // window manager whatever the program asked in return, the workspace is still `n`.
    ::testing::AssertionResult stillOn(int n) {
        // A command is answered from the program's event loop, after what came before it.
        tacklet({QStringLiteral("--save")});
        if (!x.waitForWindowManagerToCatchUp() || !x.waitForWindowManagerToCatchUp()) {
            return ::testing::AssertionFailure() << "the window manager does not answer";
        }
        const int shown = x.currentWorkspace();
        if (shown != n) {
            return ::testing::AssertionFailure() << "taken back to workspace " << shown + 1;
        }
        return ::testing::AssertionSuccess();
    }

    std::map<std::string, QString> memos;  // by title
};

TEST_P(WorkspacesE2e, SwitchingWorkspaceIsNeverUndoneAndTheMemosComeAlong) {
    ASSERT_TRUE(waitUntil([&] { return GetParam().tray || desktopIcon().has_value(); }));
    const bool i3 = GetParam().manager == WindowManager::I3;
    struct Switch {
        const char* how;
        int to;
        std::function<void()> go;
    };
    std::vector<Switch> switches{
        {"as a pager asks", 1, [&] { x.showWorkspace(1); }},
        // i3 takes a pager's request only for a workspace it has already.
        {"as xdotool asks", 2,
         [&] {
             i3 ? x.showWorkspace(2)
                : (void)x.xdotool({QStringLiteral("set_desktop"), QStringLiteral("2")});
         }},
        {"back to the first", 0, [&] { x.showWorkspace(0); }},
    };
    if (const char* keys = GetParam().nextWorkspaceKeys) {
        switches.push_back({"with the keyboard", 1, [&, keys] { x.key(QLatin1String(keys)); }});
    }
    for (const Switch& s : switches) {
        s.go();
        ASSERT_TRUE(x.waitForWorkspace(s.to))
            << s.how << ": workspace " << x.currentWorkspace() + 1;
        EXPECT_TRUE(stillOn(s.to)) << s.how;
        EXPECT_TRUE(waitUntil([&] { return missingHere().empty(); }))
            << s.how << ", on workspace " << s.to + 1 << " missing: " << missingHere();
    }
    x.screenshot(
        QStringLiteral(TACKLET_SHOTS "/workspaces-%1.png").arg(QLatin1String(GetParam().name)));
}

TEST_P(WorkspacesE2e, ANewMemoFromTheThirdWorkspaceOpensThereAndStaysEverywhere) {
    x.showWorkspace(2);
    ASSERT_TRUE(x.waitForWorkspace(2));
    ASSERT_TRUE(stillOn(2));
    CommandResult made = tacklet({QStringLiteral("--new"), QStringLiteral("made on three")});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // Shown on this workspace, with the keyboard: what is typed goes on from the text.
    auto editor = x.waitForWindow(kEditor);
    ASSERT_TRUE(editor) << "no edit dialog on the workspace shown";
    EXPECT_TRUE(x.shown(*editor));
    ASSERT_TRUE(x.waitForFocus(*editor))
        << "the dialog has no keyboard: " << x.focusedWindow().toStdString() << " has, "
        << x.activeWindow().toStdString() << " is active";
    x.type(QStringLiteral(" and typed"));
    // (Not looked at sooner: the window manager's catching up can move the keyboard.)
    EXPECT_TRUE(stillOn(2));
    // Going elsewhere with the dialog open, the user stays there.
    x.showWorkspace(0);
    ASSERT_TRUE(x.waitForWorkspace(0));
    EXPECT_TRUE(stillOn(0)) << "with a dialog open";
    x.showWorkspace(2);
    ASSERT_TRUE(x.waitForWorkspace(2));
    ASSERT_TRUE(waitUntil([&] { return x.shown(*editor); })) << "the dialog is gone";
    // A click in its text box gives it the keyboard; one that came before the window manager
    // was done giving the workspace's own window the keyboard is given again.
    ASSERT_TRUE(x.waitForWindowManagerToCatchUp());
    ASSERT_TRUE(waitUntil([&] {
        x.click(x.geometry(*editor).topLeft() + QPoint(60, 80));
        return waitUntil([&] { return x.focusedWindow() == *editor; }, 5s);
    })) << "the dialog takes no keyboard";
    x.key(QStringLiteral("alt+o"));
    auto memo = x.waitForWindow(QStringLiteral("^made on three and typed$"));
    ASSERT_TRUE(memo) << "no new memo with what was typed: " << [&] {
        std::string titles;
        for (const QString& w : x.programWindows()) {
            titles += "\"" + x.title(w).toStdString() + "\" ";
        }
        return titles;
    }();
    EXPECT_TRUE(stillOn(2));
    for (int n : {0, 1}) {
        x.showWorkspace(n);
        ASSERT_TRUE(x.waitForWorkspace(n)) << n << " asked, on " << x.currentWorkspace();
        EXPECT_TRUE(waitUntil([&] { return x.shown(*memo); })) << "not on workspace " << n + 1;
    }
    // At the next start, on the first workspace, it is there as the others are.
    program.signal(SIGTERM);
    ASSERT_EQ(program.waitForExit(), 0);
    ASSERT_NO_FATAL_FAILURE(startAndFindMemos());
    auto again = x.waitForWindow(QStringLiteral("^made on three and typed$"));
    ASSERT_TRUE(again) << "not back at the next start";
    for (int n : {1, 2}) {
        x.showWorkspace(n);
        ASSERT_TRUE(x.waitForWorkspace(n));
        EXPECT_TRUE(waitUntil([&] { return x.shown(*again); })) << "not on workspace " << n + 1;
    }
}

TEST_P(WorkspacesE2e, TheIconIsWhereTheUserCanSeeIt) {
    if (GetParam().tray) {
        EXPECT_TRUE(waitUntil([&] { return trayIcon() && !desktopIcon(); }));
        return;
    }
    // No tray, or one in a panel that is hidden: the icon is on the desktop, and its menu
    // opens there.
    ASSERT_TRUE(waitUntil([&] { return desktopIcon().has_value(); })) << "no icon on the desktop";
    icon = *desktopIcon();
    EXPECT_TRUE(chooseFromMenu(QStringLiteral("Escape")));
}

TEST_P(WorkspacesE2e, TheDialogsAndTheIconOfferNoMinimisingOrMaximising) {
    if (GetParam().manager == WindowManager::I3) {
        GTEST_SKIP() << "i3 says nothing of what it allows";
    }
    // openbox and kwin offer minimising to every dialog whatever it asks: there the minimise
    // guard brings it back.
    const bool minimisesAll =
        GetParam().manager == WindowManager::Openbox || GetParam().manager == WindowManager::Kwin;
    std::map<std::string, QString> windows;
    if (!GetParam().tray) {
        ASSERT_TRUE(waitUntil([&] { return desktopIcon().has_value(); }));
        windows["the icon"] = *desktopIcon();
    }
    ASSERT_EQ(tacklet({QStringLiteral("--new")}).exitCode, 0);
    auto editor = x.waitForWindow(kEditor);
    ASSERT_TRUE(editor);
    windows["the edit dialog"] = *editor;
    for (const auto& [name, window] : windows) {
        QStringList actions;
        ASSERT_TRUE(waitUntil([&] {
            actions = x.atoms(window, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
            return !actions.isEmpty();
        })) << name
            << ": no allowed actions";
        for (const char* offered :
             {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
            EXPECT_FALSE(actions.contains(QLatin1String(offered))) << name << " offers " << offered;
        }
        if (!minimisesAll) {
            EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE")))
                << name << " offers minimising";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Workspaces, WorkspacesE2e,
    ::testing::Values(Desktop{"Openbox", WindowManager::Openbox, false, "ctrl+alt+Right"},
                      Desktop{"OpenboxTray", WindowManager::Openbox, true, "ctrl+alt+Right"},
                      Desktop{"FluxboxTray", WindowManager::Fluxbox, true, "ctrl+alt+Right"},
                      Desktop{"FluxboxNoPanel", WindowManager::Fluxbox, false, "ctrl+alt+Right"},
                      Desktop{"IcewmTray", WindowManager::Icewm, true, "ctrl+alt+Right"},
                      Desktop{"IcewmNoPanel", WindowManager::Icewm, false, "ctrl+alt+Right"},
                      Desktop{"Xfwm4", WindowManager::Xfwm4, false, "ctrl+alt+Right"},
                      Desktop{"Xfwm4Tray", WindowManager::Xfwm4, true, "ctrl+alt+Right"},
                      Desktop{"Mutter", WindowManager::Mutter, false, "super+Page_Down"},
                      Desktop{"MutterTray", WindowManager::Mutter, true, "ctrl+alt+Right"},
                      Desktop{"Kwin", WindowManager::Kwin, false, nullptr},
                      Desktop{"KwinTray", WindowManager::Kwin, true, nullptr},
                      Desktop{"Marco", WindowManager::Marco, false, "ctrl+alt+Right"},
                      Desktop{"MarcoTray", WindowManager::Marco, true, "ctrl+alt+Right"},
                      Desktop{"I3", WindowManager::I3, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// fluxbox's toolbar, with the tray in it, hidden and shown again while the program runs.
class HiddenPanelE2e : public WorkspacesE2e {};

TEST_P(HiddenPanelE2e, APanelHiddenWhileTackletRunsGivesTheIconBackToTheDesktop) {
    const std::optional<QString> panel = x.trayPanel();
    ASSERT_TRUE(panel) << "the tray is in no panel";
    ASSERT_TRUE(waitUntil([&] { return trayIcon() && !desktopIcon(); }));
    // As the panel's own setting does, from outside: its window goes, and comes back.
    x.xdotool({QStringLiteral("windowunmap"), *panel});
    EXPECT_TRUE(waitUntil([&] { return desktopIcon().has_value(); })) << "no icon on the desktop";
    x.xdotool({QStringLiteral("windowmap"), *panel});
    EXPECT_TRUE(waitUntil([&] { return trayIcon() && !desktopIcon(); })) << "not back in the tray";
}

INSTANTIATE_TEST_SUITE_P(Panel, HiddenPanelE2e,
                         ::testing::Values(Desktop{"FluxboxTray", WindowManager::Fluxbox, true,
                                                   nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tacklet::e2e
