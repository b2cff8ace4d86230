// Memos under more than one window manager: where a memo is stored follows where the user put
// it, not where a window manager placed it as it appeared; a later move, by the user (through
// the window manager too) or the program, is stored as it is; and memos belong to the program:
// no taskbar or pager entry.
//
// openbox shows the desktop icon; fluxbox has a system tray in its toolbar, so there the
// program lives in the tray, and fluxbox also pulls a memo placed off the screen back onto it.
#include <gtest/gtest.h>

#include <QFile>

#include <csignal>
#include <cstdlib>
#include <map>
#include <ostream>

#include "core/memo/palette.h"
#include "core/memo/reload_plan.h"
#include "harness.h"

namespace tacklet::e2e {
namespace {

struct ManagerCase {
    const char* name;
    WindowManager manager;
};

void PrintTo(const ManagerCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<MemoRecord> kStored{
    {-50, 200, 120, 40, "1offscreen"},
    {300, 300, 120, 40, "2middle"},
    {760, 420, 120, 40, "3right"},
};

class ManagedE2e : public ProgramTest, public ::testing::WithParamInterface<ManagerCase> {
  protected:
    ManagedE2e() : ProgramTest(GetParam().manager) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        install.writeFile(install.dataFile(), formatDataFile(kStored));
        ASSERT_TRUE(program.start());
        for (const char* title : {"offscreen", "middle", "right"}) {
            auto found = x.waitForWindow(QStringLiteral("^%1$").arg(QLatin1String(title)));
            ASSERT_TRUE(found) << title;
            memos[title] = *found;
        }
        // The desktop icon where there is no tray.
        for (const QString& w : x.findWindows(QStringLiteral("^Tacklet$"))) {
            if (!x.transient(w)) {
                icon = w;
            }
        }
    }

    std::vector<MemoRecord> savedAtTheEnd() {
        program.signal(SIGTERM);
        EXPECT_EQ(program.waitForExit(), 0);
        return savedMemos();
    }

    static const MemoRecord* find(const std::vector<MemoRecord>& records, const char* text) {
        for (const MemoRecord& r : records) {
            if (r.text == text) {
                return &r;
            }
        }
        return nullptr;
    }

    // Owned as the program's: no taskbar or pager entry, and transient for nothing (a window
    // transient for the icon is minimised with it, and blocked by its dialogs).
    void expectOwned(const QString& window, const char* what) {
        const QString states = x.run(QStringLiteral("xprop"), {QStringLiteral("-id"), window,
                                                               QStringLiteral("_NET_WM_STATE")})
                                   .out;
        EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << what;
        EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER"))) << what;
        EXPECT_FALSE(x.transient(window)) << what;
    }

    // The tray icon, where there is one: the program's window that is no memo.
    QString trayIcon() {
        QString tray;
        for (const QString& w : x.programWindows()) {
            bool memo = false;
            for (const auto& m : memos) {
                memo = memo || m.second == w;
            }
            tray = memo || w == icon ? tray : w;
        }
        return tray;
    }

    // Save, from the menu of the icon or of the tray icon.
    bool saveFromTheMenu() {
        const QString desktopIcon = icon;
        if (icon.isEmpty()) {
            icon = trayIcon();
        }
        bool chosen = chooseFromMenu(QStringLiteral("v"));
        icon = desktopIcon;
        return chosen;
    }

    std::map<std::string, QString> memos;  // by title
};

TEST_P(ManagedE2e, WhereTheWindowManagerPlacesAMemoAsItAppearsIsNotStored) {
    // fluxbox pulls the memo off the left edge onto the screen; openbox leaves it.
    const QRect shown = x.geometry(memos["offscreen"]);
    RecordProperty("offscreen_shown_at_x", shown.x());
    auto saved = savedAtTheEnd();
    ASSERT_EQ(saved.size(), kStored.size());
    for (const MemoRecord& stored : kStored) {
        const MemoRecord* r = find(saved, stored.text.c_str());
        ASSERT_NE(r, nullptr) << stored.text;
        EXPECT_EQ(*r, stored) << stored.text;
    }
}

TEST_P(ManagedE2e, EveryMoveAfterThatIsStoredAsOnTheScreen) {
    // The user drags one memo.
    const QString middle = memos["middle"];
    x.drag(x.geometry(middle).center(), x.geometry(middle).center() + QPoint(40, 30));
    ASSERT_TRUE(waitUntil([&] { return x.geometry(middle).topLeft() == QPoint(340, 330); }));
    // The window manager moves another, as it would for a user's move through it. Once the
    // memo has settled where it was placed, a Save stores such a move: moved back and forth
    // until one is stored.
    const QString right = memos["right"];
    int step = 0;
    auto rightAsSaved = [&] {
        for (const MemoRecord& r : savedMemos()) {
            if (r.text == "3right") {
                return QPoint(r.left, r.top);
            }
        }
        return QPoint();
    };
    ASSERT_TRUE(waitUntil([&] {
        const QPoint to(500 + 10 * (step % 2), 100);
        ++step;
        x.xdotool({QStringLiteral("windowmove"), right, QString::number(to.x()),
                   QString::number(to.y())});
        if (!waitUntil([&] { return x.geometry(right).topLeft() == to; })) {
            return false;
        }
        if (!saveFromTheMenu()) {
            return false;
        }
        return waitUntil([&] { return rightAsSaved() == to; }, 3s);
    }));
    const QRect rightShown = x.geometry(right);
    auto saved = savedAtTheEnd();
    ASSERT_NE(find(saved, "2middle"), nullptr);
    EXPECT_EQ(QPoint(find(saved, "2middle")->left, find(saved, "2middle")->top), QPoint(340, 330));
    ASSERT_NE(find(saved, "3right"), nullptr);
    EXPECT_EQ(QPoint(find(saved, "3right")->left, find(saved, "3right")->top),
              rightShown.topLeft());
    // The memo nobody moved stays where it was stored.
    ASSERT_NE(find(saved, "1offscreen"), nullptr);
    EXPECT_EQ(*find(saved, "1offscreen"), kStored[0]);
}

TEST_P(ManagedE2e, MemosBelongToTheProgramBeforeAndAfterAnEdit) {
    for (const auto& [title, window] : memos) {
        expectOwned(window, title.c_str());
    }
    // Editing hides the memo and shows it again: a window manager forgets a hidden window's
    // states.
    const QString middle = memos["middle"];
    x.doubleClick(x.geometry(middle).center());
    auto editor = x.waitForWindow(QStringLiteral("^メモの編集$"));
    ASSERT_TRUE(editor);
    ASSERT_TRUE(x.waitForFocus(*editor));
    x.key(QStringLiteral("alt+o"));
    ASSERT_TRUE(waitUntil([&] { return x.findWindows(QStringLiteral("^メモの編集$")).isEmpty(); }));
    auto shownAgain = x.waitForWindow(QStringLiteral("^middle$"));
    ASSERT_TRUE(shownAgain);
    expectOwned(*shownAgain, "middle, edited");
}

TEST_P(ManagedE2e, ANewMemoIsStoredWhereItAppeared) {
    if (!icon.isEmpty()) {
        ASSERT_TRUE(chooseFromMenu(QStringLiteral("e")));
    } else {
        const QString tray = trayIcon();
        ASSERT_FALSE(tray.isEmpty()) << "no tray icon";
        x.click(x.geometry(tray).center());
    }
    auto editor = x.waitForWindow(QStringLiteral("^メモの編集$"));
    ASSERT_TRUE(editor);
    ASSERT_TRUE(x.waitForFocus(*editor));
    x.type(QStringLiteral("fresh"));
    x.key(QStringLiteral("alt+o"));
    auto fresh = x.waitForWindow(QStringLiteral("^fresh$"));
    ASSERT_TRUE(fresh);
    const QPoint appeared = x.geometry(*fresh).topLeft();
    auto saved = savedAtTheEnd();
    ASSERT_NE(find(saved, "1fresh"), nullptr);
    EXPECT_EQ(QPoint(find(saved, "1fresh")->left, find(saved, "1fresh")->top), appeared);
}

TEST_P(ManagedE2e, AMemoRefittedPastTheScreensEdgeIsShownOnItAndStoredAsFitted) {
    // Fitted to a long line, the memo at the right would stick out past the screen's edge: it
    // is shown wholly on the screen, and stored as it was fitted, where it was, for a fit is
    // the program's and any pull onto the screen the window manager's.
    const QString right = memos["right"];
    x.doubleClick(x.geometry(right).center());
    auto editor = x.waitForWindow(QStringLiteral("^メモの編集$"));
    ASSERT_TRUE(editor);
    ASSERT_TRUE(x.waitForFocus(*editor));
    x.key(QStringLiteral("ctrl+a"));
    x.type(
        QStringLiteral("a line long enough to run past the right edge of the screen, and on, "
                       "and on, well past the width of the whole screen itself, and more"));
    // The auto-size box, five stops on: OK, Cancel, Delete, the colour list, the box.
    x.key(QStringLiteral("Tab Tab Tab Tab Tab space alt+o"));
    auto refitted = x.waitForWindow(QStringLiteral("^a line long"));
    ASSERT_TRUE(refitted);
    ASSERT_TRUE(waitUntil([&] { return x.geometry(*refitted).width() > 300; }));
    const QRect screen(QPoint(0, 0), XSession::screenSize());
    EXPECT_TRUE(waitUntil([&] { return screen.contains(x.geometry(*refitted)); }))
        << "at " << x.geometry(*refitted).x();
    const QSize fitted = x.geometry(*refitted).size();
    RecordProperty("refitted_shown_at_x", x.geometry(*refitted).x());
    auto saved = savedAtTheEnd();
    const MemoRecord* r = nullptr;
    for (const MemoRecord& m : saved) {
        r = m.text.rfind("3a line long", 0) == 0 ? &m : r;
    }
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(QRect(r->left, r->top, r->width, r->height),
              QRect(QPoint(kStored[2].left, kStored[2].top), fitted));
}

// A window manager may place a window only after the X server first showed it (fluxbox and
// KWin may). The tests' own does that 150 ms after mapping, and 8 s later moves it as a user's
// move through it would: the first is a placement, the second the user's.
class LatePlacementE2e : public ProgramTest {
  protected:
    LatePlacementE2e() : ProgramTest(WindowManager::LatePlacer) {}
    bool placerDid(const char* word, const QString& window) const {
        return x.placerLog().split(QLatin1Char('\n')).contains(QLatin1String(word) + ' ' + window);
    }
    // It frames nothing: the window itself is in the middle of the screen.
    bool centred(const QString& window) const {
        const QRect g = x.geometry(window);
        return std::abs(2 * g.x() + g.width() - XSession::screenSize().width()) <= 2 &&
               std::abs(2 * g.y() + g.height() - XSession::screenSize().height()) <= 2;
    }
    QPoint storedAt() {
        CommandResult saved = tacklet({QStringLiteral("--save")});
        EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
        const std::vector<MemoRecord> memos = savedMemos();
        return memos.size() == 1 ? QPoint(memos[0].left, memos[0].top) : QPoint(-1, -1);
    }
};

TEST_F(LatePlacementE2e, APlacementAfterTheMemoIsShownIsNotStoredAndALaterMoveIs) {
    const std::vector<MemoRecord> stored{{300, 300, 120, 40, "1placed"}};
    install.writeFile(install.dataFile(), formatDataFile(stored));
    ASSERT_TRUE(program.start());
    auto memo = x.waitForWindow(QStringLiteral("^placed$"));
    ASSERT_TRUE(memo);
    ASSERT_TRUE(waitUntil([&] { return placerDid("placed", *memo); }));
    ASSERT_TRUE(waitUntil([&] { return x.geometry(*memo).topLeft() == QPoint(337, 323); }));
    EXPECT_EQ(storedAt(), QPoint(300, 300));
    ASSERT_TRUE(waitUntil([&] { return placerDid("moved", *memo); }));
    ASSERT_TRUE(waitUntil([&] { return x.geometry(*memo).topLeft() == QPoint(357, 333); }));
    EXPECT_TRUE(waitUntil([&] { return storedAt() == QPoint(357, 333); }))
        << storedAt().x() << "," << storedAt().y();
}

TEST_F(LatePlacementE2e, ADialogPlacedLateIsCentredAgainAndOneTheUserMovesStaysThere) {
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(install.lockPath()); }));
    ASSERT_EQ(tacklet({QStringLiteral("--new")}).exitCode, 0);
    auto editor = x.waitForWindow(QStringLiteral("^メモの編集$"));
    ASSERT_TRUE(editor);
    ASSERT_TRUE(waitUntil([&] { return placerDid("placed", *editor); }));
    EXPECT_TRUE(waitUntil([&] { return centred(*editor); }))
        << x.geometry(*editor).x() << "," << x.geometry(*editor).y();
    ASSERT_TRUE(waitUntil([&] { return placerDid("moved", *editor); }));
    const QPoint moved = x.geometry(*editor).topLeft();
    EXPECT_FALSE(centred(*editor));
    // Given time to go back, it does not.
    EXPECT_FALSE(waitUntil([&] { return x.geometry(*editor).topLeft() != moved; }, 3s));
}

// Under weston's XWayland the compositor places and moves the windows. Its headless backend has
// no pointer, so nothing is clicked here.
class XWaylandE2e : public ProgramTest {
  protected:
    XWaylandE2e() : ProgramTest(WindowManager::WestonXWayland) {}
};

TEST_F(XWaylandE2e, MemosAreDrawnAndKeepTheirStoredPlaces) {
    install.writeFile(install.dataFile(), formatDataFile(kStored));
    ASSERT_TRUE(program.start());
    int placedAsStored = 0;
    for (const MemoRecord& stored : kStored) {
        auto window = x.waitForWindow(
            QStringLiteral("^%1$").arg(QString::fromStdString(stored.text.substr(1))));
        ASSERT_TRUE(window) << stored.text;
        // Drawn by the program: the compositor shows the window's own pixels.
        const std::uint32_t bgr = MemoPalette[*paletteIndex(stored.text)];
        const QColor fill(redOf(bgr), greenOf(bgr), blueOf(bgr));
        EXPECT_TRUE(waitUntil([&] {
            const QImage image = x.windowImage(*window);
            return !image.isNull() &&
                   image.pixelColor(image.width() - 6, image.height() - 6) == fill;
        })) << stored.text;
        const QRect shown = x.geometry(*window);
        placedAsStored +=
            shown == QRect(stored.left, stored.top, stored.width, stored.height) ? 1 : 0;
    }
    // Where weston put them is weston's to say; what is stored is where the user put them.
    RecordProperty("memos_shown_where_stored", placedAsStored);
    CommandResult saved = tacklet({QStringLiteral("--save")});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_TRUE(sameMemos(savedMemos(), kStored));
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_TRUE(sameMemos(savedMemos(), kStored));
}

// On Wayland itself the program never learns where its windows are: a start there keeps every
// stored position, however the compositor placed the memos.
class WaylandE2e : public ProgramTest {};

TEST_F(WaylandE2e, AStartOnWaylandItselfKeepsEveryStoredPosition) {
    WaylandSession wayland;
    ASSERT_TRUE(wayland.ok()) << "no Wayland compositor";
    install.writeFile(install.dataFile(), formatDataFile(kStored));
    // A Wayland session without XWayland, left to the program to find.
    QProcessEnvironment env = install.environment(wayland);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    ASSERT_TRUE(program.start(env));
    // Running once it holds its lock; then Save answers once the memos are loaded and written:
    // saved front first, the last shown in front.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(install.lockPath()); }));
    const std::vector<MemoRecord> frontFirst(kStored.rbegin(), kStored.rend());
    CommandResult saved = tacklet({QStringLiteral("--save")}, env);
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_EQ(savedMemos(), frontFirst);
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(savedMemos(), frontFirst);
    EXPECT_TRUE(program.errorOutput().contains(QStringLiteral("Wayland で動きます")))
        << program.errorOutput().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Managers, ManagedE2e,
                         ::testing::Values(ManagerCase{"Openbox", WindowManager::Openbox},
                                           ManagerCase{"Fluxbox", WindowManager::Fluxbox}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tacklet::e2e
