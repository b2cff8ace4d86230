// Where memos are and what is stored of it, under each window manager: only what the user, an
// arrangement or a fit did is stored. A window manager's placement or pull as a memo is shown,
// shown again, or as another window opens is never stored, and a tiling window manager floats
// the memos at their own sizes; a move through the window manager (a drag with a key held) is
// stored; a new memo is stored where it appeared, at once.
#include <gtest/gtest.h>

#include <QFile>

#include <csignal>
#include <map>
#include <ostream>

#include "harness.h"

namespace tacklet::e2e {
namespace {

struct Manager {
    const char* name;
    WindowManager manager;
    bool panel;
    // The key held to move a window through the window manager; none where nothing can be
    // pressed or the window manager offers no such move.
    const char* modifier;
};

void PrintTo(const Manager& m, std::ostream* out) {
    *out << m.name;
}

// One partly past the left edge, one far off the screen, one in the bottom strip where a
// panel may be.
const std::vector<MemoRecord> kStored{
    {-50, 200, 120, 40, "1left"},
    {5000, 5000, 120, 40, "2far"},
    {500, 740, 120, 40, "3low"},
    {300, 300, 160, 60, "4middle"},
};

const QString kEditor = QStringLiteral("^メモの編集$");

std::optional<MemoRecord> withText(const std::vector<MemoRecord>& records,
                                   const std::string& text) {
    for (const MemoRecord& r : records) {
        if (r.text == text) {
            return r;
        }
    }
    return std::nullopt;
}

QRect rectOf(const MemoRecord& r) {
    return {r.left, r.top, r.width, r.height};
}

class PlacementE2e : public ProgramTest, public ::testing::WithParamInterface<Manager> {
  protected:
    PlacementE2e() : ProgramTest(GetParam().manager, GetParam().panel) {}

    // Starts the program with kStored and waits for every memo. Its placement log is on: it
    // says when the window manager is done placing each memo.
    void startWithStoredMemos() {
        install.writeFile(install.dataFile(), formatDataFile(kStored));
        QProcessEnvironment env = install.environment(x);
        env.insert(QStringLiteral("QT_LOGGING_RULES"),
                   QStringLiteral("tacklet.placement.debug=true"));
        ASSERT_TRUE(program.start(env));
        for (const MemoRecord& r : kStored) {
            const std::string title = r.text.substr(1);
            auto found = x.waitForWindow(QStringLiteral("^%1$").arg(QString::fromStdString(title)));
            ASSERT_TRUE(found) << title;
            memos[title] = *found;
        }
        ASSERT_TRUE(x.waitForWindowManagerToCatchUp());
    }

    // Until every memo has been placed `times` times since the start, as the program says.
    bool settled(int times) {
        return waitUntil([&] {
            log += program.errorOutputSoFar();
            for (const auto& [title, window] : memos) {
                const QString line =
                    QStringLiteral("memo 0x%1 settled").arg(window.toULongLong(), 0, 16);
                if (log.count(line) < times) {
                    return false;
                }
            }
            return true;
        });
    }

    std::vector<MemoRecord> savedNow() {
        CommandResult saved = tacklet({QStringLiteral("--save")});
        EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
        return savedMemos();
    }

    std::vector<MemoRecord> savedAtTheEnd() {
        program.signal(SIGTERM);
        EXPECT_EQ(program.waitForExit(), 0);
        return savedMemos();
    }

    void expectStoredAsThey(const std::vector<MemoRecord>& saved, const char* when) {
        ASSERT_EQ(saved.size(), kStored.size()) << when;
        for (const MemoRecord& r : kStored) {
            const std::optional<MemoRecord> s = withText(saved, r.text);
            ASSERT_TRUE(s) << r.text << when;
            EXPECT_EQ(rectOf(*s), rectOf(r)) << r.text << when;
        }
    }

    bool onTheScreen(const QString& window) const {
        return QRect(QPoint(0, 0), x.screen()).contains(x.geometry(window));
    }

    // `tacklet --new`, `text` typed and confirmed: the new memo's window, once it shows.
    std::optional<QString> newMemo(const QString& text) {
        CommandResult made = tacklet({QStringLiteral("--new")});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        auto editor = x.waitForWindow(kEditor);
        if (!editor || !x.waitForFocus(*editor)) {
            ADD_FAILURE() << "no edit dialog with the keyboard";
            return std::nullopt;
        }
        x.type(text);
        x.key(QStringLiteral("alt+o"));
        auto memo = x.waitForWindow(QStringLiteral("^%1$").arg(text));
        if (memo && GetParam().manager == WindowManager::LatePlacer) {
            // It places the window only a moment after it shows.
            EXPECT_TRUE(waitUntil([&] {
                return x.placerLog()
                    .split(QLatin1Char('\n'))
                    .contains(QStringLiteral("placed ") + *memo);
            }));
        }
        return memo;
    }

    std::map<std::string, QString> memos;  // by title
    QString log;                           // the program's, so far
};

TEST_P(PlacementE2e, AMemoIsShownWhereItCanBeSeenAndAPullIsNeverStored) {
    ASSERT_NO_FATAL_FAILURE(startWithStoredMemos());
    // Far off the screen: shown wholly on it, stored where it was.
    EXPECT_TRUE(waitUntil([&] { return onTheScreen(memos["far"]); }))
        << "far is at " << x.geometry(memos["far"]).x() << "," << x.geometry(memos["far"]).y();
    ASSERT_TRUE(settled(1));
    expectStoredAsThey(savedNow(), ", after the start");
    // Hidden and shown again, where some window managers pull a memo onto the screen or out
    // from under their panel.
    ASSERT_EQ(tacklet({QStringLiteral("--hide-all")}).exitCode, 0);
    for (const auto& [title, window] : memos) {
        ASSERT_TRUE(waitUntil([&] { return !x.viewable(window); })) << title;
    }
    ASSERT_TRUE(x.waitForWindowManagerToCatchUp());
    ASSERT_EQ(tacklet({QStringLiteral("--show-all")}).exitCode, 0);
    for (const auto& [title, window] : memos) {
        ASSERT_TRUE(waitUntil([&] { return x.viewable(window); })) << title;
    }
    ASSERT_TRUE(x.waitForWindowManagerToCatchUp());
    ASSERT_TRUE(settled(2));
    x.screenshot(QStringLiteral(TACKLET_SHOTS "/placement-%1.png").arg(GetParam().name));
    expectStoredAsThey(savedNow(), ", hidden and shown again");
    expectStoredAsThey(savedAtTheEnd(), ", at the end");
}

TEST_P(PlacementE2e, MemosKeepTheirOwnSizesWhenAnotherWindowOpens) {
    ASSERT_NO_FATAL_FAILURE(startWithStoredMemos());
    auto ownSizes = [&] {
        for (const MemoRecord& r : kStored) {
            if (x.geometry(memos[r.text.substr(1)]).size() != rectOf(r).size()) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(waitUntil(ownSizes)) << "middle is " << x.geometry(memos["middle"]).width() << "x"
                                     << x.geometry(memos["middle"]).height();
    // A window manager that tiles makes room for a new window among the ones it tiles.
    ASSERT_TRUE(x.startOtherProgram(QStringLiteral("another program")));
    ASSERT_TRUE(x.waitForWindowManagerToCatchUp());
    EXPECT_TRUE(ownSizes());
    // The desktop icon keeps its own small size too.
    for (const QString& w : x.findWindows(QStringLiteral("^Tacklet$"))) {
        if (!x.transient(w)) {
            EXPECT_LT(x.geometry(w).width(), 200);
            EXPECT_LT(x.geometry(w).height(), 200);
        }
    }
    expectStoredAsThey(savedAtTheEnd(), "");
}

TEST_P(PlacementE2e, AMoveThroughTheWindowManagerIsStored) {
    if (GetParam().modifier == nullptr) {
        GTEST_SKIP() << "no move through this window manager to drive";
    }
    ASSERT_NO_FATAL_FAILURE(startWithStoredMemos());
    const QString middle = memos["middle"];
    auto storedAt = [&] {
        const std::optional<MemoRecord> r = withText(savedNow(), "4middle");
        return r ? QPoint(r->left, r->top) : QPoint(-1, -1);
    };
    // A move while the window manager is still placing the memo counts as its placement:
    // moved on until one is stored.
    QPoint movedTo;
    ASSERT_TRUE(waitUntil([&] {
        const QPoint from = x.geometry(middle).center();
        x.dragHolding(QString::fromLatin1(GetParam().modifier), from, from + QPoint(40, 30));
        if (!waitUntil([&] { return x.geometry(middle).center() != from; }, 5s)) {
            return false;
        }
        if (!x.waitForWindowManagerToCatchUp()) {
            return false;
        }
        movedTo = x.geometry(middle).topLeft();
        return waitUntil([&] { return storedAt() == movedTo; }, 5s);
    })) << "moved to "
        << movedTo.x() << "," << movedTo.y() << ", stored at " << storedAt().x() << ","
        << storedAt().y();
    // The window manager moved it: the memo never saw the press.
    log += program.errorOutputSoFar();
    EXPECT_FALSE(log.contains(QStringLiteral(" dragged "))) << "moved by the program itself";
    const std::optional<MemoRecord> r = withText(savedAtTheEnd(), "4middle");
    ASSERT_TRUE(r);
    EXPECT_EQ(QPoint(r->left, r->top), movedTo);
}

TEST_P(PlacementE2e, ANewMemoIsStoredWhereItAppearedAndComesBackThere) {
    if (GetParam().manager == WindowManager::WestonXWayland) {
        GTEST_SKIP() << "nothing can be typed under weston's headless backend";
    }
    ASSERT_NO_FATAL_FAILURE(startWithStoredMemos());
    // Wide: where there is no room beside the others, window managers put it at the top left.
    auto fresh = newMemo(QStringLiteral("a new memo wide enough to find no room anywhere"));
    ASSERT_TRUE(fresh);
    const QRect appeared = x.geometry(*fresh);
    const std::string text = "1a new memo wide enough to find no room anywhere";
    // Saved soon after the edit, by itself.
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<MemoRecord> r = withText(savedMemos(), text);
        return r && QPoint(r->left, r->top) == appeared.topLeft();
    })) << "appeared at "
        << appeared.x() << "," << appeared.y();
    // Killed: it comes back where it appeared.
    program.signal(SIGKILL);
    program.waitForExit();
    TackletProcess again(x, install);
    ASSERT_TRUE(again.start());
    auto back = x.waitForWindow(QStringLiteral("^a new memo wide"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(waitUntil([&] { return x.geometry(*back).topLeft() == appeared.topLeft(); }))
        << "back at " << x.geometry(*back).x() << "," << x.geometry(*back).y();
}

TEST_P(PlacementE2e, ANewMemoEndedWithAtOnceIsStoredWhereItAppeared) {
    if (GetParam().manager == WindowManager::WestonXWayland) {
        GTEST_SKIP() << "nothing can be typed under weston's headless backend";
    }
    ASSERT_NO_FATAL_FAILURE(startWithStoredMemos());
    auto fresh = newMemo(QStringLiteral("fresh"));
    ASSERT_TRUE(fresh);
    const QPoint appeared = x.geometry(*fresh).topLeft();
    // While the window manager may still be placing it.
    const std::optional<MemoRecord> r = withText(savedAtTheEnd(), "1fresh");
    ASSERT_TRUE(r);
    EXPECT_EQ(QPoint(r->left, r->top), appeared);
}

INSTANTIATE_TEST_SUITE_P(
    Managers, PlacementE2e,
    ::testing::Values(Manager{"Openbox", WindowManager::Openbox, false, "alt"},
                      Manager{"Fluxbox", WindowManager::Fluxbox, false, "alt"},
                      Manager{"IcewmTaskbar", WindowManager::Icewm, true, "alt"},
                      Manager{"Xfwm4", WindowManager::Xfwm4, false, "alt"},
                      Manager{"Mutter", WindowManager::Mutter, false, "super"},
                      Manager{"Kwin", WindowManager::Kwin, false, "super"},
                      Manager{"Marco", WindowManager::Marco, false, "alt"},
                      Manager{"I3", WindowManager::I3, false, "alt"},
                      Manager{"WestonXWayland", WindowManager::WestonXWayland, false, nullptr},
                      Manager{"LatePlacer", WindowManager::LatePlacer, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tacklet::e2e
