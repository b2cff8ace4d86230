// A user deletes memos every way there is (the edit dialog's Delete, the window manager's close,
// another machine's version of the data file) and brings them back, from the icon's menu and
// with tacklet --restore: each at its place, the one deleted last first, until none is left.
// The daily copy of the data file is listed by tacklet --backups. Screenshots of every step.
#include <gtest/gtest.h>

#include <QDir>

#include <csignal>
#include <cstdio>

#include "core/memo/reload_plan.h"
#include "core/store/data_file.h"
#include "harness.h"

namespace tacklet::e2e {
namespace {

const MemoRecord kAlpha{100, 100, 160, 60, "1alpha"};
const MemoRecord kBeta{400, 100, 160, 60, "2beta"};
const MemoRecord kGamma{700, 100, 160, 60, "3gamma"};
const MemoRecord kDelta{400, 400, 160, 60, "4delta"};
const std::vector<MemoRecord> kStored{kAlpha, kBeta, kGamma, kDelta};

struct Desktop {
    const char* name;
    WindowManager manager;
    bool tray;  // the panel's tray: the icon says what came back in a message of the tray's
};

void PrintTo(const Desktop& d, std::ostream* out) {
    *out << d.name;
}

class RestoreE2e : public ProgramTest, public ::testing::WithParamInterface<Desktop> {
  protected:
    RestoreE2e() : ProgramTest(GetParam().manager, GetParam().tray) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        install.writeFile(install.dataFile(), formatDataFile(kStored));
        if (!GetParam().tray) {
            ASSERT_NO_FATAL_FAILURE(startProgram());
        } else {
            ASSERT_TRUE(program.start());
        }
        QStringList memos;
        for (const MemoRecord& m : kStored) {
            auto window = memoOf(m);
            ASSERT_TRUE(window) << m.text;
            memos << *window;
        }
        if (GetParam().tray) {
            // The icon in the tray: the program's one window that is no memo.
            ASSERT_TRUE(waitUntil([&] {
                QStringList windows = x.programWindows();
                for (const QString& m : memos) {
                    windows.removeAll(m);
                }
                icon = windows.value(0);
                return windows.size() == 1;
            })) << "no icon in the tray";
        }
    }

    std::optional<QString> memoOf(const MemoRecord& m,
                                  std::chrono::milliseconds within = kDeadline) {
        return x.waitForWindow(QStringLiteral("^%1$").arg(QString::fromStdString(m.text.substr(1))),
                               within);
    }
    bool gone(const MemoRecord& m) {
        const QString title = QStringLiteral("^%1$").arg(QString::fromStdString(m.text.substr(1)));
        return waitUntil([&] { return x.findWindows(title).isEmpty(); });
    }
    void shot(const char* step) {
        x.screenshot(QStringLiteral(TACKLET_SHOTS "/restore-%1-%2.png")
                         .arg(QLatin1String(GetParam().name), QLatin1String(step)));
    }
    // Back where it was: its window on the screen at its place and size, and saved.
    void expectBack(const MemoRecord& m) {
        auto window = memoOf(m);
        ASSERT_TRUE(window) << m.text << " is not back";
        EXPECT_TRUE(waitUntil([&] {
            return x.geometry(*window) == QRect(m.left, m.top, m.width, m.height);
        })) << m.text
            << " at " << x.geometry(*window).x() << "," << x.geometry(*window).y();
        EXPECT_TRUE(waitUntil([&] {
            const std::vector<MemoRecord> saved = savedMemos();
            return std::find(saved.begin(), saved.end(), m) != saved.end();
        })) << m.text
            << " is not saved";
    }
};

TEST_P(RestoreE2e, DeletedEveryWayAndBroughtBack) {
    shot("0-start");

    // The edit dialog's Delete, the question answered.
    auto alpha = memoOf(kAlpha);
    x.doubleClick(x.geometry(*alpha).topLeft() + QPoint(20, 15));
    auto editor = x.waitForWindow(QStringLiteral("^メモの編集$"));
    ASSERT_TRUE(editor && x.waitForFocus(*editor));
    x.key(QStringLiteral("Tab Tab Tab space"));
    auto question = x.waitForWindow(QStringLiteral("^メモ消去の確認$"));
    ASSERT_TRUE(question && x.waitForFocus(*question));
    x.key(QStringLiteral("Return"));
    ASSERT_TRUE(gone(kAlpha));
    shot("1-deleted-in-the-dialog");

    // The window manager's close: Alt+F4 on the memo that has the keyboard, again where the
    // window manager had not taken up its keys yet; asked as the dialog's Delete is.
    auto beta = memoOf(kBeta);
    const QString betaTitle = QStringLiteral("^beta$");
    ASSERT_TRUE(waitUntil([&] {
        x.click(x.geometry(*beta).topLeft() + QPoint(20, 15));
        if (!x.waitForFocus(*beta)) {
            return false;
        }
        x.key(QStringLiteral("alt+F4"));
        auto asked = x.waitForWindow(QStringLiteral("^メモ消去の確認$"), 5s);
        if (!asked || !x.waitForFocus(*asked)) {
            return false;
        }
        x.key(QStringLiteral("Return"));
        return waitUntil([&] { return x.findWindows(betaTitle).isEmpty(); });
    })) << "the window manager never closed beta";
    shot("2-closed-by-the-window-manager");

    // Another machine's version without gamma, once ours is saved.
    ASSERT_TRUE(waitUntil([&] { return sameMemos(savedMemos(), {kGamma, kDelta}); }));
    install.writeFile(install.memoPath(QStringLiteral("tacklet.dat.part")),
                      formatDataFile(std::vector<MemoRecord>{kDelta}));
    ASSERT_EQ(
        ::rename(install.memoPath(QStringLiteral("tacklet.dat.part")).toLocal8Bit().constData(),
                 install.dataFile().toLocal8Bit().constData()),
        0);
    ASSERT_TRUE(gone(kGamma));
    shot("3-removed-by-another-machine");

    // Back, the one deleted last first: from the menu, from the shell, from the menu.
    ASSERT_TRUE(chooseFromMenu(QStringLiteral("u")));
    ASSERT_NO_FATAL_FAILURE(expectBack(kGamma));
    shot("4-gamma-back-from-the-menu");
    CommandResult restored = tacklet({QStringLiteral("--restore")});
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_EQ(restored.out, QStringLiteral("beta\n"));
    ASSERT_NO_FATAL_FAILURE(expectBack(kBeta));
    shot("5-beta-back-from-the-shell");
    ASSERT_TRUE(chooseFromMenu(QStringLiteral("u")));
    ASSERT_NO_FATAL_FAILURE(expectBack(kAlpha));
    shot("6-alpha-back-from-the-menu");

    // None is left.
    restored = tacklet({QStringLiteral("--restore")});
    EXPECT_EQ(restored.exitCode, 1);
    EXPECT_EQ(restored.out, QString());
    EXPECT_EQ(restored.err,
              QStringLiteral("tacklet: 戻せる削除したメモはもうありません (何もしませんでした)\n"));
    shot("7-nothing-left");
    EXPECT_EQ(x.findWindows(QStringLiteral("^alpha$")).size(), 1);

    ASSERT_EQ(tacklet({QStringLiteral("--quit")}).exitCode, 0);
    ASSERT_EQ(program.waitForExit(), 0);
    EXPECT_TRUE(sameMemos(savedMemos(), kStored));

    // The day's copy holds the memos as the day found them.
    const CommandResult backups = tacklet({QStringLiteral("--backups")});
    EXPECT_EQ(backups.exitCode, 0) << backups.err.toStdString();
    const QStringList copies = QDir(install.path(QStringLiteral("state/tacklet/daily")))
                                   .entryList(QDir::Files | QDir::NoDotAndDotDot);
    ASSERT_EQ(copies.size(), 1) << backups.out.toStdString();
    EXPECT_EQ(install.readFile(install.path(QStringLiteral("state/tacklet/daily/")) + copies[0]),
              formatDataFile(kStored));
    EXPECT_TRUE(backups.out.contains(QStringLiteral("メモ 4 件"))) << backups.out.toStdString();
    EXPECT_TRUE(backups.out.contains(install.dataFile())) << backups.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktops, RestoreE2e,
                         ::testing::Values(Desktop{"Openbox", WindowManager::Openbox, false},
                                           Desktop{"FluxboxTray", WindowManager::Fluxbox, true},
                                           Desktop{"IcewmTray", WindowManager::Icewm, true},
                                           Desktop{"Xfwm4", WindowManager::Xfwm4, false},
                                           Desktop{"Mutter", WindowManager::Mutter, false},
                                           Desktop{"Marco", WindowManager::Marco, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tacklet::e2e
