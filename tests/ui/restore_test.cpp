// Memos deleted every way (the edit dialog's Delete, asked or not, the window manager's close, a
// version of the data file from another machine that no longer holds them), then brought back
// from the icon's menu and from the shell: the one deleted last first, at its place, with its
// text and colour, saved as any change, and said by the icon without a box. A damaged file of
// deleted memos never stops the start, and a full disk never stops a delete.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/memo/reload_plan.h"
#include "core/res/resource_ids.h"
#include "core/store/data_file.h"
#include "core/store/deleted_memos.h"
#include "ui/app/data_file_follower.h"
#include "ui/app/desktop_icon.h"
#include "ui/app/main_window.h"
#include "ui/app/memo_keeper.h"
#include "ui/app/program_commands.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_dialog.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/messages.h"
#include "ui/platform/window_system.h"
#include "ui_helpers.h"

namespace tacklet {
namespace {

using testing::MessageBoxAnswer;
using testing::optionsBelow;
using testing::readFile;
using testing::startAndWaitForMemos;
using testing::WhenShown;

const MemoRecord kAlpha{100, 80, 120, 40, "1alpha"};
const MemoRecord kBeta{300, 200, 150, 60, "2\r\n beta \r\nsecond line"};
const MemoRecord kGamma{500, 120, 130, 50, "3gamma"};
const MemoRecord kDelta{50, 400, 100, 40, "4delta"};
const std::vector<MemoRecord> kStored{kAlpha, kBeta, kGamma, kDelta};

// What names each memo to the user.
std::string nameOf(const MemoRecord& m) {
    return m.text == kBeta.text ? "beta" : m.text.substr(1);
}

// One program with its memos, a follower of its data file and the commands of later starts.
class Program {
  public:
    Program() {
        settings.MemoFont = systemLogFont();
        testing::writeFile(dir.filePath(QStringLiteral("tacklet.dat")), formatDataFile(kStored));
    }

    void start(int autoSaveDelayMs = 20) {
        MainWindowOptions options = optionsBelow(dir.path(), dir.path());
        options.autoSaveDelayMs = autoSaveDelayMs;
        window = std::make_unique<MainWindow>(windowSystem, settings, options);
        follower =
            std::make_unique<DataFileFollower>(*window, FollowTimings{20, 50, 400, 50, 1000});
        QObject::connect(&window->session(), &Session::memosLoaded, follower.get(),
                         &DataFileFollower::start);
        ASSERT_TRUE(startAndWaitForMemos(*window));
        commands = std::make_unique<ProgramCommands>(*window);
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    std::string deletedFile() const { return readFile(path("state/tacklet/deleted-memos")); }
    std::vector<MemoRecord> deletedOnDisk() const {
        std::vector<MemoRecord> records;
        for (const DeletedMemo& m : parseDeletedMemos(deletedFile()).memos) {
            records.push_back(m.record);
        }
        return records;
    }

    MemoWindow* memo(const std::string& text) const {
        for (MemoWindow* m : window->desk().memos()) {
            if (m->windowText() == text) {
                return m;
            }
        }
        return nullptr;
    }
    // Every change on the disk, and nothing waiting to be written.
    bool settled() const {
        return !window->session().autoSavePending() && !window->session().saving();
    }
    bool saved() {
        if (!QTest::qWaitFor([&] { return settled(); }, 10000)) {
            return false;
        }
        window->session().waitForSaves();
        return sameMemos(parseDataFile(readFile(path("tacklet.dat"))).records,
                         window->desk().records());
    }
    QString iconSaid() const {
        DesktopIcon* icon = window->desktopIcon();
        auto* hint = icon != nullptr ? qobject_cast<QLabel*>(icon->hint()) : nullptr;
        return hint != nullptr ? hint->text() : QString();
    }
    QAction* restoreItem() const {
        return window->findChild<QAction*>(QStringLiteral("IDM_RESTORE_DELETED"));
    }
    // The window manager's close: asked as the dialog's Delete is, and answered OK.
    void closeByWindowManager(const std::string& text) {
        MessageBoxAnswer confirm(QMessageBox::Ok);
        memo(text)->close();
        EXPECT_EQ(confirm.seen(), settings.DestroyCheck == 1);
    }
    CommandAnswer restoreFromShell() {
        std::optional<CommandAnswer> got;
        commands->run({CommandKind::Restore, {}}, [&](const CommandAnswer& a) { got = a; });
        EXPECT_TRUE(got.has_value()) << "answered at once";
        return got.value_or(CommandAnswer{});
    }

    QTemporaryDir dir;
    WindowSystem windowSystem;
    Settings settings;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DataFileFollower> follower;
    std::unique_ptr<ProgramCommands> commands;
};

enum class Way {
    Dialog,          // Delete in the edit dialog, without the question
    DialogAsked,     // Delete in the edit dialog, the question answered OK
    WindowManager,   // the window manager closes it
    OtherVersion,    // another machine's version of the data file no longer holds them
    RestoreByMenu,   // "削除したメモを戻す"
    RestoreByShell,  // tacklet --restore
};

struct Step {
    Way way;
    // The memos it deletes; for a restore, the one that must come back (one of them, where
    // they went together), or none when nothing is left.
    std::vector<MemoRecord> memos;
};

struct RestoreCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const RestoreCase& c, std::ostream* out) {
    *out << c.name;
}

class Restores : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(Restores, TheLastDeletedComesBackFirstAtItsPlace) {
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    EXPECT_FALSE(p.restoreItem()->isEnabled()) << "greyed while nothing was deleted";
    std::vector<MemoRecord> restored;  // of memos that went together
    for (const Step& step : GetParam().steps) {
        const bool restore = step.way == Way::RestoreByMenu || step.way == Way::RestoreByShell;
        if (!restore) {
            restored.clear();
        }
        switch (step.way) {
            case Way::Dialog:
            case Way::DialogAsked: {
                p.settings.DestroyCheck = step.way == Way::DialogAsked ? 1 : 0;
                MessageBoxAnswer confirm(QMessageBox::Ok);
                WhenShown<MemoDialog> del(
                    [](MemoDialog* d) { d->control<QAbstractButton>(IDC_MEMO_DELETE)->click(); });
                QCoreApplication::postEvent(p.memo(step.memos[0].text), new MemoEditEvent(false));
                ASSERT_TRUE(QTest::qWaitFor([&] { return del.ran(); }, 10000));
                EXPECT_EQ(confirm.seen(), step.way == Way::DialogAsked);
                break;
            }
            case Way::WindowManager:
                p.closeByWindowManager(step.memos[0].text);
                break;
            case Way::OtherVersion: {
                // Written once the screen's memos are saved: the other machine had them.
                ASSERT_TRUE(p.saved());
                std::vector<MemoRecord> theirs = p.window->desk().records();
                std::erase_if(theirs, [&](const MemoRecord& m) {
                    return std::find(step.memos.begin(), step.memos.end(), m) != step.memos.end();
                });
                QSignalSpy followed(p.follower.get(), &DataFileFollower::followed);
                const QString part = p.path("tacklet.dat.part");
                testing::writeFile(part, formatDataFile(theirs));
                ASSERT_EQ(::rename(part.toLocal8Bit().constData(),
                                   p.path("tacklet.dat").toLocal8Bit().constData()),
                          0);
                ASSERT_TRUE(QTest::qWaitFor([&] { return followed.count() == 1; }, 30000));
                break;
            }
            case Way::RestoreByMenu:
            case Way::RestoreByShell: {
                const std::size_t before = p.window->desk().count();
                if (step.memos.empty()) {
                    // Nothing is left: the item is greyed and does nothing, and the shell is
                    // told so.
                    EXPECT_FALSE(p.restoreItem()->isEnabled());
                    if (step.way == Way::RestoreByShell) {
                        EXPECT_EQ(p.restoreFromShell().reply, CommandReply::NothingToRestore);
                        EXPECT_TRUE(p.iconSaid().endsWith(
                            QStringLiteral("戻せる削除したメモはありません")));
                    } else {
                        p.restoreItem()->trigger();
                    }
                    EXPECT_EQ(p.window->desk().count(), before);
                    break;
                }
                ASSERT_TRUE(p.restoreItem()->isEnabled());
                std::string said;
                if (step.way == Way::RestoreByShell) {
                    const CommandAnswer answer = p.restoreFromShell();
                    EXPECT_EQ(answer.reply, CommandReply::Done);
                    said = answer.text;
                } else {
                    p.restoreItem()->trigger();
                }
                ASSERT_EQ(p.window->desk().count(), before + 1);
                // The memo made last comes to the front as it shows.
                MemoWindow* back = p.window->desk().memos().front();
                const MemoRecord got = back->record();
                const auto expected = std::find(step.memos.begin(), step.memos.end(), got);
                ASSERT_NE(expected, step.memos.end()) << got.text;
                EXPECT_EQ(std::count(restored.begin(), restored.end(), got), 0) << got.text;
                restored.push_back(got);
                EXPECT_TRUE(back->isVisible());
                // Said last, below what was said just before.
                EXPECT_TRUE(p.iconSaid().endsWith(QStringLiteral("削除したメモを戻しました:\n") +
                                                  QString::fromStdString(nameOf(got))))
                    << p.iconSaid().toStdString();
                if (step.way == Way::RestoreByShell) {
                    EXPECT_EQ(said, nameOf(got));
                }
                // Saved within a second like any change.
                EXPECT_TRUE(p.window->session().autoSavePending());
                break;
            }
        }
        if (!restore) {
            for (const MemoRecord& m : step.memos) {
                EXPECT_EQ(p.memo(m.text), nullptr) << m.text;
                // Kept in the state folder, as it was, before anything else happens.
                const std::vector<MemoRecord> kept = p.deletedOnDisk();
                EXPECT_NE(std::find(kept.begin(), kept.end(), m), kept.end()) << m.text;
            }
            EXPECT_TRUE(p.restoreItem()->isEnabled());
        }
    }
    // Everything on the screen is in the data file, and a memo that came back is in the file
    // of deleted memos no longer.
    ASSERT_TRUE(p.saved());
    for (const MemoRecord& m : p.deletedOnDisk()) {
        EXPECT_EQ(p.memo(m.text), nullptr) << m.text << " is back, and still kept as deleted";
    }
    EXPECT_TRUE(testing::openMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Deletes, Restores,
                         ::testing::Values(RestoreCase{"EachWayThenBackFromTheMenu",
                                                       {{Way::Dialog, {kAlpha}},
                                                        {Way::WindowManager, {kBeta}},
                                                        {Way::OtherVersion, {kGamma}},
                                                        {Way::RestoreByMenu, {kGamma}},
                                                        {Way::RestoreByMenu, {kBeta}},
                                                        {Way::RestoreByMenu, {kAlpha}},
                                                        {Way::RestoreByMenu, {}}}},
                                           RestoreCase{"BackFromTheShell",
                                                       {{Way::DialogAsked, {kDelta}},
                                                        {Way::WindowManager, {kAlpha}},
                                                        {Way::RestoreByShell, {kAlpha}},
                                                        {Way::RestoreByShell, {kDelta}},
                                                        {Way::RestoreByShell, {}},
                                                        {Way::RestoreByMenu, {}}}},
                                           RestoreCase{"DeletedAgainOnceBack",
                                                       {{Way::WindowManager, {kGamma}},
                                                        {Way::RestoreByMenu, {kGamma}},
                                                        {Way::Dialog, {kGamma}},
                                                        {Way::OtherVersion, {kAlpha}},
                                                        {Way::RestoreByShell, {kAlpha}},
                                                        {Way::RestoreByMenu, {kGamma}},
                                                        {Way::RestoreByMenu, {}},
                                                        {Way::RestoreByShell, {}}}},
                                           RestoreCase{"AnotherVersionRemovesTwo",
                                                       {{Way::OtherVersion, {kBeta, kDelta}},
                                                        {Way::RestoreByShell, {kBeta, kDelta}},
                                                        {Way::RestoreByMenu, {kBeta, kDelta}},
                                                        {Way::RestoreByMenu, {}}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Restore, AMemoNeverMadeIsNoMemoDeletedAndTheEndIsNoDelete) {
    Program p;
    ASSERT_NO_FATAL_FAILURE(p.start());
    // A new memo whose dialog is cancelled was never the user's.
    WhenShown<MemoDialog> cancel(
        [](MemoDialog* d) { d->control<QAbstractButton>(IDC_MEMO_CANCEL)->click(); });
    p.window->openIcon();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancel.ran(); }, 10000));
    EXPECT_EQ(p.window->desk().count(), kStored.size());
    EXPECT_FALSE(p.window->memoKeeper().anyLeft());
    // Ending the program takes every memo away, and deletes none.
    p.window->session().closeProgram();
    EXPECT_EQ(p.window->desk().count(), 0u);
    EXPECT_FALSE(QFileInfo::exists(p.path("state/tacklet/deleted-memos")));
}

TEST(Restore, AMemoBroughtBackLeavesTheDeletedOnesOnlyOnceItIsSaved) {
    Program p;
    // Saved only when the test says: the moment between is the one that matters.
    ASSERT_NO_FATAL_FAILURE(p.start(600000));
    p.closeByWindowManager(kGamma.text);
    ASSERT_EQ(p.deletedOnDisk(), std::vector<MemoRecord>{kGamma});
    p.window->session().saveInBackground(SaveTrigger::Command);
    p.window->session().waitForSaves();
    ASSERT_TRUE(p.window->memoKeeper().restoreLast().restored);
    // The program could end now: the data file does not hold it yet, so this one still does.
    EXPECT_EQ(p.deletedOnDisk(), std::vector<MemoRecord>{kGamma});
    EXPECT_FALSE(p.window->memoKeeper().anyLeft()) << "and it is not offered twice";
    p.window->session().saveInBackground(SaveTrigger::Command);
    p.window->session().waitForSaves();
    EXPECT_TRUE(p.deletedOnDisk().empty());
    EXPECT_TRUE(sameMemos(parseDataFile(readFile(p.path("tacklet.dat"))).records, kStored));
}

TEST(Restore, ADamagedFileOfDeletedMemosNeverStopsTheStart) {
    Program p;
    const std::string damaged =
        formatDeletedMemos(std::vector<DeletedMemo>{{1'800'000'000, kGamma}}) +
        "a line of something else\r\n1\x01"
        "2\x01";
    ASSERT_TRUE(QDir().mkpath(p.path("state/tacklet")));
    testing::writeFile(p.path("state/tacklet/deleted-memos"), damaged);
    ASSERT_NO_FATAL_FAILURE(p.start());
    // The memos are there, and no box waits for an answer.
    EXPECT_EQ(p.window->desk().count(), kStored.size());
    EXPECT_TRUE(testing::openMessageBoxes().empty());
    const QStringList kept =
        QDir(p.path("state/tacklet")).entryList({QStringLiteral("deleted-memos.damaged-*")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readFile(p.path("state/tacklet/") + kept[0]), damaged);
    const QString said = p.iconSaid();
    EXPECT_TRUE(said.contains(QStringLiteral("読めない行が 2 行"))) << said.toStdString();
    EXPECT_TRUE(said.contains(p.path("state/tacklet/") + kept[0])) << said.toStdString();
    // What could be read comes back.
    ASSERT_TRUE(p.restoreItem()->isEnabled());
    p.restoreItem()->trigger();
    ASSERT_NE(p.memo(kGamma.text), nullptr);
    EXPECT_EQ(p.window->desk().count(), kStored.size() + 1);
}

TEST(Restore, AFullDiskNeverStopsADelete) {
    Program p;
    // The state folder alone is full: its own small file system.
    ASSERT_TRUE(QDir().mkpath(p.path("state/tacklet")));
    const std::string state = p.path("state/tacklet").toStdString();
    const bool mounted =
        ::geteuid() == 0 && ::mount("tmpfs", state.c_str(), "tmpfs", 0, "size=16k,mode=0700") == 0;
    if (!mounted) {
        GTEST_SKIP() << "a full disk needs a file system of its own (root)";
    }
    struct Unmount {
        std::string dir;
        ~Unmount() { ::umount2(dir.c_str(), MNT_DETACH); }
    } unmount{state};
    ASSERT_NO_FATAL_FAILURE(p.start());
    {
        QFile filler(p.path("state/tacklet/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(512, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    p.closeByWindowManager(kBeta.text);
    // Gone from the screen and from the data file all the same.
    EXPECT_EQ(p.memo(kBeta.text), nullptr);
    ASSERT_TRUE(p.saved());
    EXPECT_TRUE(sameMemos(parseDataFile(readFile(p.path("tacklet.dat"))).records,
                          {kAlpha, kGamma, kDelta}));
    // Told by the icon, with no box; what the save said after it does not hide it.
    const QString said = p.iconSaid();
    EXPECT_TRUE(said.startsWith(QStringLiteral("削除したメモをファイルに残せませんでした。")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("ディスクに空きがありません"))) << said.toStdString();
    EXPECT_TRUE(testing::openMessageBoxes().empty());
    // This run still brings it back.
    ASSERT_TRUE(p.restoreItem()->isEnabled());
    p.restoreItem()->trigger();
    ASSERT_NE(p.memo(kBeta.text), nullptr);
    EXPECT_EQ(p.memo(kBeta.text)->record(), kBeta);
}

}  // namespace
}  // namespace tacklet
