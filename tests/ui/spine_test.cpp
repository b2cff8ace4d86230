/*
 * Runs a whole main window on a temporary directory and checks what reaches the screen and the
 * files: loading, manual and automatic saves, failures, dragging, and the ways the program can
 * end. A test usually writes tacklet.dat, calls start(), which builds the window and waits for the
 * memos, then acts through the desk, the session or a memo and reads the files back. The data file
 * must be in place before start(), and a background save must be waited for before its result is
 * read. Memos are listed and saved front first, while loading puts the last record in front, so
 * the order turns round with each load and save.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>

#include <csignal>

#include "core/res/resource_ids.h"
#include "core/store/data_file.h"
#include "ui/app/main_window.h"
#include "ui/memo/colour_combo.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_dialog.h"
#include "ui/memo/memo_text_edit.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/messages.h"
#include "ui/platform/window_system.h"
#include "ui_helpers.h"

namespace tacklet {
namespace {

using namespace std::string_literals;
using testing::MessageBoxAnswer;
using testing::optionsBelow;
using testing::readFile;
using testing::startAndWaitForMemos;
using testing::writeFile;

// The directory, the window system and the settings are declared before the window and so outlive
// it.
class Spine : public ::testing::Test {
  protected:
    void SetUp() override { settings.MemoFont = systemLogFont(); }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A delay of 0 lets an automatic save come as soon as the event loop runs. Loading is not
    // waited for in the test where it is meant to fail. When called again, the new window is built
    // before the old one is deleted, so tests with several rounds reset `window` first.
    void start(std::unique_ptr<MemoDesk> desk = nullptr, bool waitForLoading = true,
               int autoSaveDelayMs = kAutoSaveDelayMs) {
        MainWindowOptions options = optionsBelow(dir.path(), dir.path());
        options.autoSaveDelayMs = autoSaveDelayMs;
        window = std::make_unique<MainWindow>(windowSystem, settings, options, std::move(desk));
        if (waitForLoading) {
            // A failed assertion leaves only this helper, and the calling test goes on without its
            // memos.
            ASSERT_TRUE(startAndWaitForMemos(*window));
        } else {
            window->start();
        }
    }

    std::vector<MemoWindow*> memos() { return window->desk().memos(); }

    QTemporaryDir dir;
    WindowSystem windowSystem{testing::kQuickPlacement};
    Settings settings;
    std::unique_ptr<MainWindow> window;
};

// The fields are left, top, width, height and text. The first character of the text is the colour,
// numbered one above its entry in the colour list, and the title leaves it out. The bytes serve
// both as the file to load and as the expected content afterwards.
const std::string kThreeMemos = formatDataFile(std::vector<MemoRecord>{
    {100, 80, 120, 40, "1abc\r\nde"},
    {-1, -1, 90, 50, "2日本"},
    {300, 200, 150, 60, "5white"},
});

TEST_F(Spine, StoredMemosAppearAtTheirRectangles) {
    writeFile(path("tacklet.dat"), kThreeMemos);
    start();
    auto shown = memos();
    ASSERT_EQ(shown.size(), 3u);
    // Each memo comes to the front as it is shown: the last record ends up in front.
    EXPECT_EQ(shown[0]->record(), (MemoRecord{300, 200, 150, 60, "5white"}));
    // The window has been given some place on the screen, yet the record still says -1, -1: a
    // place the user did not choose is not stored.
    EXPECT_EQ(shown[1]->record(), (MemoRecord{-1, -1, 90, 50, "2日本"}));
    EXPECT_EQ(shown[2]->record(), (MemoRecord{100, 80, 120, 40, "1abc\r\nde"}));
    for (MemoWindow* memo : shown) {
        EXPECT_TRUE(memo->isVisible());
        EXPECT_TRUE(memo->windowFlags() & Qt::FramelessWindowHint);
    }
    EXPECT_EQ(shown[1]->windowTitle(), QStringLiteral("日本"));
    // The colour digit is dropped and the line break becomes a space, so "1abc\r\nde" gives "abc
    // de".
    EXPECT_EQ(shown[2]->windowTitle(), QStringLiteral("abc de"));
}

// With more memos stored than are shown as they are made, all are held and shown after: every
// one comes up, in the same stacking order.
TEST_F(Spine, MemosBeyondThoseShownAtOnceAppearToo) {
    std::vector<MemoRecord> stored;
    // Three more than the limit, whatever the limit is, so the path for the held memos is always
    // taken. The remainders keep the coordinates small even if the limit grows.
    for (std::size_t i = 0; i < ShowLimits{}.showAtOnce + 3; ++i) {
        stored.push_back({static_cast<std::int16_t>(i % 700), static_cast<std::int16_t>(i % 500),
                          60, 30, "1memo " + std::to_string(i)});
    }
    writeFile(path("tacklet.dat"), formatDataFile(stored));
    start();
    auto shown = memos();
    ASSERT_EQ(shown.size(), stored.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        ASSERT_TRUE(shown[i]->isVisible()) << i;
        // The last record is in front.
        ASSERT_EQ(shown[i]->windowText(), stored[stored.size() - 1 - i].text) << i;
    }
}

TEST_F(Spine, SavingWritesTheSameRecordsAndKeepsTheOldFileAsBackup) {
    writeFile(path("tacklet.dat"), kThreeMemos);
    start();
    // Returns before the file is written, so the files may be read only after waitForSaves().
    window->session().saveInBackground(SaveTrigger::Command);
    window->session().waitForSaves();
    // Records follow the stacking order, front first, so a save reverses the loaded order.
    auto reversed = parseDataFile(kThreeMemos).records;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(readFile(path("tacklet.dat")), formatDataFile(reversed));
    EXPECT_EQ(readFile(path("tacklet.dbk")), kThreeMemos);
}

TEST_F(Spine, AFailedSaveKeepsTheDataFileAndTellsTheUser) {
    writeFile(path("tacklet.dat"), kThreeMemos);
    start();
    // Written after the start with content of its own, so any change the failing save makes to the
    // backup shows.
    writeFile(path("tacklet.dbk"), "backup");
    // The data file's place is taken by a directory that cannot be replaced by a file.
    QFile::remove(path("tacklet.dat"));
    QDir(dir.path()).mkdir(QStringLiteral("tacklet.dat"));
    // A directory with something in it can be neither replaced by renaming a file onto it nor
    // removed as an empty one, so the save has to fail.
    writeFile(path("tacklet.dat/inside"), "kept");

    MessageBoxAnswer answer(QMessageBox::Ok);
    window->session().saveInBackground(SaveTrigger::Command);
    window->session().waitForSaves();
    // Shown without a loop of its own: answered from the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.seen(); }, 10000));
    EXPECT_TRUE(answer.text().contains(path("tacklet.dat"))) << answer.text().toStdString();
    EXPECT_EQ(readFile(path("tacklet.dat/inside")), "kept");
    EXPECT_EQ(readFile(path("tacklet.dbk")), "backup");
    // Just the directory and the backup may be left; a temporary file forgotten by the failed save
    // would make it three if its name begins the same way.
    EXPECT_EQ(
        QDir(dir.path()).entryList({QStringLiteral("tacklet.*")}, QDir::Files | QDir::Dirs).size(),
        2);
}

TEST_F(Spine, AFailedSaveAtCloseLetsTheUserKeepTheProgramRunning) {
    writeFile(path("tacklet.dat"), kThreeMemos);
    start();
    QFile::remove(path("tacklet.dat"));
    QDir(dir.path()).mkdir(QStringLiteral("tacklet.dat"));
    {
        // Here the box is answered within trigger() itself, since closing has to know the answer.
        // Cancel must leave all three memos, and the second try with OK gives them up.
        MessageBoxAnswer answer(QMessageBox::Cancel);
        window->commands().close->trigger();
        EXPECT_TRUE(answer.seen());
        EXPECT_EQ(memos().size(), 3u);
    }
    {
        MessageBoxAnswer answer(QMessageBox::Ok);
        window->commands().close->trigger();
        EXPECT_TRUE(answer.seen());
        EXPECT_EQ(memos().size(), 0u);
    }
}

// A session manager that lets the program ask, or not.
class FakeSessionEnd : public SessionEnd {
  public:
    // Gives a fixed answer and records the calls, so a test can check both whether permission was
    // asked for and what was done with it.
    explicit FakeSessionEnd(bool allows) : allows_(allows) {}
    bool allowsInteraction() override {
        ++asked;
        return allows_;
    }
    void cancel() override { cancelled = true; }
    void release() override { released = true; }

    int asked = 0;
    bool cancelled = false;
    bool released = false;

  private:
    bool allows_;
};

TEST_F(Spine, AFailedSaveAtTheEndOfTheSessionAsksOnlyWhereTheSessionManagerLetsIt) {
    struct Case {
        const char* name;
        bool allows;
        QMessageBox::StandardButton answer;  // to the box, where one is shown
        bool cancelled;
    } cases[] = {
        {"allowed, and the user keeps the program", true, QMessageBox::Cancel, true},
        {"allowed, and the user lets it end", true, QMessageBox::Ok, false},
        {"not allowed: a line on the terminal, no box", false, QMessageBox::NoButton, false},
    };
    writeFile(path("tacklet.dat"), kThreeMemos);
    // With no delay, an automatic save does not hold up the rounds.
    start(nullptr, true, 0);
    // Asked only when it matters: a save that works asks nothing.
    FakeSessionEnd saved(true);
    window->session().commitSession(saved);
    EXPECT_EQ(saved.asked, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After a save that worked, nothing of a failure is told yet.
        QDir(dir.path()).rmdir(QStringLiteral("tacklet.dat"));
        // In the first round tacklet.dat is an ordinary file, which rmdir leaves alone. Later
        // rounds first have to lose the empty directory that the round before put there, or this
        // save could not work.
        window->session().saveInBackground(SaveTrigger::Command);
        window->session().waitForSaves();
        ASSERT_TRUE(QFileInfo(path("tacklet.dat")).isFile());
        QFile::remove(path("tacklet.dat"));
        QDir(dir.path()).mkdir(QStringLiteral("tacklet.dat"));
        FakeSessionEnd end(c.allows);
        {
            // NoButton cannot be pressed, so OK stands ready in the case where no box may appear,
            // and seen() then shows that it was not needed.
            MessageBoxAnswer answer(c.answer == QMessageBox::NoButton ? QMessageBox::Ok : c.answer);
            window->session().commitSession(end);
            EXPECT_EQ(answer.seen(), c.allows);
        }
        EXPECT_GE(end.asked, 1);
        EXPECT_EQ(end.cancelled, c.cancelled);
        // Permission that was given has to be handed back, whatever the user answered. Where it
        // was refused there is nothing to release.
        EXPECT_EQ(end.released, c.allows);
        // Committing only saves. The memos stay even when the user lets the session end, as the
        // windows are closed in a separate step.
        EXPECT_EQ(memos().size(), 3u);
        // The user at the screen heard of it only through a box: a save by itself that fails
        // next says so again.
        MessageBoxAnswer next(QMessageBox::Ok);
        window->session().saveInBackground(SaveTrigger::Automatic);
        window->session().waitForSaves();
        ASSERT_TRUE(QTest::qWaitFor([&] { return next.seen(); }, 60000));
    }
}

TEST_F(Spine, QuittingAtTheEndOfTheSessionKeepsEveryMemo) {
    // Told to quit, Qt closes every window in no particular order; no memo may be lost to it.
    std::vector<MemoRecord> stored;
    for (int i = 0; i < 12; ++i) {
        auto at = static_cast<std::int16_t>(10 * i);
        stored.push_back({at, at, 90, 40, "1memo " + std::to_string(i)});
    }
    writeFile(path("tacklet.dat"), formatDataFile(stored));
    start();
    ASSERT_EQ(memos().size(), stored.size());
    QEvent quit(QEvent::Quit);
    // sendEvent returns only when the event has been handled, so the file can be read right after
    // it, without waiting.
    QCoreApplication::sendEvent(qApp, &quit);
    // Comparing the whole file finds a missing memo as well as a changed order, either of which
    // could come from saving while the windows are being closed.
    std::reverse(stored.begin(), stored.end());
    EXPECT_EQ(readFile(path("tacklet.dat")), formatDataFile(stored));
    EXPECT_TRUE(memos().empty());
}

TEST_F(Spine, EndingWithAMemoDialogOpenKeepsWhatWasTypedAndNoMemoNeverMade) {
    struct Case {
        const char* name;
        bool isNew;
        const char* typed;
        // An index into the colour list. Entry 2 is stored as the digit 3, which is why the edited
        // memo is expected as "3typed".
        int colourEntry;
        // Used for the edited memo only; what is expected of a new memo is put together in the
        // loop.
        std::vector<MemoRecord> saved;  // front first
    } cases[] = {
        {"an existing memo edited",
         false,
         "typed",
         2,
         {{300, 200, 150, 60, "3typed"}, {-1, -1, 90, 50, "2日本"}}},
        {"a new memo typed in", true, "unsaved", 0, {}},
        {"a new memo left empty", true, "", 1, {}},
    };
    for (const auto& c : cases) {
        writeFile(path("tacklet.dat"), formatDataFile(std::vector<MemoRecord>{
                                           {-1, -1, 90, 50, "2日本"},
                                           {300, 200, 150, 60, "5white"},
                                       }));
        start();
        testing::WhenShown<MemoDialog> endWhileOpen([&](MemoDialog* d) {
            d->textBox()->selectAll();
            QTest::keyClicks(d->textBox(), QString::fromLatin1(c.typed));
            d->colourList()->setCurrentIndex(c.colourEntry);
            // Calls what the program does after a signal, from inside the dialog's own event loop
            // and without raising a real signal.
            window->session().quitAfterSignal(SIGTERM);
        });
        if (c.isNew) {
            window->openIcon();
        } else {
            // Posted, so the dialog opens from the event loop run by the wait below. The front
            // memo is the last record, "5white". Qt takes over the event and deletes it.
            QCoreApplication::postEvent(memos()[0], new MemoEditEvent(false));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return endWhileOpen.ran(); }, 10000)) << c.name;
        auto saved = parseDataFile(readFile(path("tacklet.dat"))).records;
        if (c.isNew) {
            // At the back, where a memo starts, with what was typed, or not at all.
            std::vector<MemoRecord> expected{{300, 200, 150, 60, "5white"},
                                             {-1, -1, 90, 50, "2日本"}};
            // Text typed into a new memo is kept as a third record, here "1unsaved" with entry 0
            // as its colour. A new memo left empty adds nothing, so the two old records must be
            // the whole file.
            if (*c.typed != '\0') {
                ASSERT_EQ(saved.size(), 3u) << c.name;
                EXPECT_EQ(saved[2].text, "1" + std::string(c.typed)) << c.name;
                // Taken off once checked, so the two older memos can be compared in the same way
                // in both cases.
                saved.pop_back();
            }
            EXPECT_EQ(saved, expected) << c.name;
        } else {
            EXPECT_EQ(saved, c.saved) << c.name;
        }
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The program ended: leave the quitting behind for the next case.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        // The quit is queued before the loop is entered, so the loop ends as soon as it handles
        // it.
        QCoreApplication::exec();
    }
}

// The session ends while a dialog holds a character that the classic file lacks, the question
// whether to go over to UTF-8 unanswered: the file stays classic, with the memo as it was, and
// what was typed is whole in a copy that the next start names, once.
TEST_F(Spine, EndingWithACharacterTheClassicFileLacksKeepsTheFileClassic) {
    const std::vector<MemoRecord> stored{{-1, -1, 90, 50, "2日本"}, {300, 200, 150, 60, "5white"}};
    for (bool isNew : {false, true}) {
        SCOPED_TRACE(isNew ? "a new memo" : "a memo edited");
        // The second round must not find the first one's files: a leftover typed copy would make
        // two where one is expected.
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("tacklet.*")})) {
            QFile::remove(path(name.toStdString().c_str()));
        }
        writeFile(path("tacklet.dat"), formatDataFile(stored));
        start();
        testing::WhenShown<MemoDialog> endWhileOpen([&](MemoDialog* d) {
            d->textBox()->setMemoText("Grüße");
            // Entry 2 is the digit 3, so the copy has to hold "3Grüße".
            d->colourList()->setCurrentIndex(2);
            window->session().quitAfterSignal(SIGTERM);
        });
        if (isNew) {
            window->openIcon();
        } else {
            QCoreApplication::postEvent(memos()[0], new MemoEditEvent(false));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return endWhileOpen.ran(); }, 10000));
        const std::string file = readFile(path("tacklet.dat"));
        EXPECT_EQ(encodingOf(file), TextEncoding::Cp932);
        std::vector<MemoRecord> classic = stored;
        // The memos saved from the screen come front first, so the old records are expected in
        // reverse, without the typed text.
        std::reverse(classic.begin(), classic.end());
        EXPECT_EQ(parseDataFile(file).records, classic);
        EXPECT_FALSE(QFile::exists(path("tacklet.dat.cp932")));
        const QStringList typed =
            QDir(dir.path()).entryList({QStringLiteral("tacklet.dat.typed-*")});
        // The name ends in a part that is not fixed, so the copy is searched for by pattern.
        // Exactly one may exist, since its name is used below.
        ASSERT_EQ(typed.size(), 1);
        const std::string copy = readFile(dir.filePath(typed[0]));
        EXPECT_EQ(encodingOf(copy), TextEncoding::Utf8);
        bool whole = false;
        // The record is looked for anywhere in the copy, since a new memo and an edited one need
        // not stand at the same place.
        for (const MemoRecord& r : parseDataFile(copy).records) {
            whole = whole || r.text == "3Grüße";
        }
        EXPECT_TRUE(whole);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        // The next start names the copy, and only that start.
        for (bool named : {true, false}) {
            start();
            // Told as the memos are loaded, without waiting for an answer.
            const std::vector<QMessageBox*> boxes = testing::openMessageBoxes();
            ASSERT_EQ(boxes.size(), named ? 1u : 0u);
            if (named) {
                EXPECT_TRUE(boxes[0]->text().contains(dir.filePath(typed[0])))
                    << boxes[0]->text().toStdString();
                boxes[0]->button(QMessageBox::Ok)->click();
            }
            window.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(Spine, NothingIsSavedBeforeTheMemosAreLoaded) {
    writeFile(path("tacklet.dat"), kThreeMemos);
    // A window of its own, not the fixture's, because start() there would wait for the memos.
    MainWindow early(windowSystem, settings, optionsBelow(dir.path(), dir.path()));
    early.start();  // loading is posted, not yet done
    // The save reports success without writing. With no memo loaded yet, writing would replace
    // three records with none.
    EXPECT_TRUE(early.session().saveAndWait(SaveTrigger::Signal));
    EXPECT_EQ(readFile(path("tacklet.dat")), kThreeMemos);
    // A save that writes turns the old file into a backup, so its absence shows that nothing was
    // written at all.
    EXPECT_FALSE(QFile::exists(path("tacklet.dbk")));
}

// `from` is a point inside the memo and `by` is how far the pointer travels on the screen. Both
// are sent as mouse events straight to the memo, so the real pointer plays no part.
void drag(MemoWindow* memo, QPoint from, QPoint by) {
    QPoint global = memo->geometry().topLeft() + from;
    QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(memo, &press);
    // In two steps, as a real pointer moves.
    for (QPoint step : {by / 2, by}) {
        // The memo may have moved or changed its size under the pointer, so the local point is
        // worked out again from the global one at each step.
        QPoint local = memo->mapFromGlobal(global + step);
        QMouseEvent move(QEvent::MouseMove, local, global + step, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(memo, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, memo->mapFromGlobal(global + by), global + by,
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(memo, &release);
}

TEST_F(Spine, EachHitZoneMovesOrResizesAsItsCodeSays) {
    writeFile(path("tacklet.dat"), formatRecord({100, 100, 122, 62, "1zones"}));
    start();
    ASSERT_EQ(memos().size(), 1u);
    MemoWindow* memo = memos()[0];
    // From here on the name means this rectangle and hides the fixture's start(), which has
    // already been called.
    const QRect start(100, 100, 122, 62);
    // The two distances differ, so mixing up the directions would be noticed.
    const QPoint d(8, 6);
    // Widget coordinates: the client area starts inside the 1-pixel border.
    struct Case {
        const char* zone;
        QPoint at;
        QRect expected;
    } cases[] = {
        {"body", {60, 30}, start.translated(d)},
        {"border", {0, 30}, start.translated(d)},
        {"top", {60, 1}, start.adjusted(0, d.y(), 0, 0)},
        {"bottom", {60, 60}, start.adjusted(0, 0, 0, d.y())},
        {"left", {2, 30}, start.adjusted(d.x(), 0, 0, 0)},
        {"right", {119, 30}, start.adjusted(0, 0, d.x(), 0)},
        {"top-left", {1, 1}, start.adjusted(d.x(), d.y(), 0, 0)},
        {"top-right", {120, 3}, start.adjusted(0, d.y(), d.x(), 0)},
        {"bottom-left", {3, 58}, start.adjusted(d.x(), 0, 0, d.y())},
        {"bottom-right", {120, 60}, start.adjusted(0, 0, d.x(), d.y())},
        {"just inside the bands", {4, 4}, start.translated(d)},
    };
    // A point up to 3 pixels from the left or top edge, not counting the border itself, resizes: x
    // = 3 still belongs to the bottom-left corner, while 4, 4 moves the memo. In the "left" case
    // the edge goes from 100 to 108 and the width from 122 to 114, with the right edge staying.
    for (const auto& c : cases) {
        // Each case starts from the same rectangle, since the drag before it has moved or resized
        // the memo.
        memo->setGeometry(start);
        drag(memo, c.at, d);
        EXPECT_EQ(memo->geometry(), c.expected) << c.zone;
    }
}

TEST_F(Spine, NoMemoGetsLowerThanTheFontHeightPlusFour) {
    writeFile(path("tacklet.dat"),
              formatRecord({50, 50, 100, 2, "1low"}) + formatRecord({50, 150, 100, 80, "1tall"}));
    start();
    const int least = window->desk().memoTextMetrics().tmHeight + 4;
    ASSERT_GT(window->desk().memoTextMetrics().tmHeight, 0);
    auto shown = memos();
    ASSERT_EQ(shown.size(), 2u);
    // The first record lies at the back and so comes second. Its stored height of 2 is raised to
    // the minimum on loading.
    EXPECT_EQ(shown[1]->height(), least);  // stored lower than the minimum

    MemoWindow* tall = shown[0];
    drag(tall, {50, 1}, {0, 200});  // top edge far past the bottom
    EXPECT_EQ(tall->height(), least);
    // bottom() is the last row inside the rectangle, so a top of 150 and a height of 80 give 229.
    // Only the top edge may give way, and it stops when the minimum is reached.
    EXPECT_EQ(tall->geometry().bottom(), 150 + 80 - 1);  // the other edge stays
    // Two pixels up from the height is still within the band of the bottom edge. Pulling that edge
    // up must leave the top where the first drag put it, at 230 less the minimum.
    drag(tall, {50, tall->height() - 2}, {0, -200});
    EXPECT_EQ(tall->height(), least);
    EXPECT_EQ(tall->y(), 150 + 80 - least);
}

TEST_F(Spine, TheSystemMenuHoldsTheCommandsInOrder) {
    start();
    QStringList texts;
    QStringList names;
    for (QAction* action : window->systemMenu()->actions()) {
        // Separators become dashes, so a single comparison covers the texts, their order and their
        // grouping.
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        names << action->objectName();
    }
    EXPECT_EQ(texts.join(QLatin1Char('|')).toStdString(),
              "元のサイズに戻す(&R)|最大表示(&X)|移動(&M)|-|閉じる(&C)|-|新規作成(&E)...|保存(&V)|"
              "メモの整列(&L)|削除したメモを戻す(&U)|設定(&S)...|-|バージョン情報(&B)...");
    EXPECT_TRUE(names.contains(QStringLiteral("IDM_SAVE")));

    // While a dialog is open, whoever opened it, the menu takes no command; after it, every
    // one again but the one with nothing to bring back.
    auto enabledCommands = [&] {
        QStringList enabled;
        for (QAction* action : window->systemMenu()->actions()) {
            if (!action->isSeparator() && action->isEnabled()) {
                enabled << action->objectName();
            }
        }
        return enabled.join(QLatin1Char(' ')).toStdString();
    };
    {
        // The scopes can be nested, as when one dialog opens another. The end of the inner one
        // must not give the menu back while the outer one is still open.
        DialogBusy::Scope open(window->desk().dialogBusy());
        EXPECT_EQ(enabledCommands(), "");
        { DialogBusy::Scope inner(window->desk().dialogBusy()); }
        EXPECT_EQ(enabledCommands(), "") << "until the outer dialog ends";
    }
    EXPECT_EQ(enabledCommands(),
              "SC_RESTORE SC_MAXIMIZE SC_MOVE SC_CLOSE IDM_NEW IDM_SAVE IDM_ARRANGE IDM_SETTINGS "
              "IDM_ABOUT");
}

TEST_F(Spine, SaveCommandWritesTheDataFile) {
    writeFile(path("tacklet.dat"), kThreeMemos);
    start();
    // As the user moves it through the window manager.
    ASSERT_TRUE(QTest::qWaitFor([&] { return memos()[0]->placed(); }, 10000));
    // The front memo was loaded at 300, 200, so 10, 20 in the saved file can only come from this
    // move.
    memos()[0]->move(10, 20);
    window->findChild<QAction*>(QStringLiteral("IDM_SAVE"))->trigger();
    window->session().waitForSaves();
    auto saved = parseDataFile(readFile(path("tacklet.dat"))).records;
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0].left, 10);
    EXPECT_EQ(saved[0].top, 20);
}

TEST_F(Spine, SettingsAreReadAtStartAndWrittenWithEverySave) {
    writeFile(path("tacklet.dat"), kThreeMemos);
    // The directories have to exist before the settings file can be written into them.
    QDir(dir.path()).mkpath(QStringLiteral("config/tacklet"));
    writeFile(path("config/tacklet/tacklet.ini"),
              "; mine\n[Tacklet]\nAlignPos=1015\nDestroyCheck=0\n[Elsewhere]\nkeep=1\n");
    start();
    // The two values come from the file. Keys that are missing there leave their settings as they
    // are: AdjustAfterFont is 1, and the font is the one from SetUp.
    EXPECT_EQ(settings.AlignPos.number(), 1015);
    EXPECT_EQ(settings.DestroyCheck, 0);
    EXPECT_EQ(settings.AdjustAfterFont, 1);
    EXPECT_EQ(settings.MemoFont, systemLogFont());
    // Changed in memory only; the next save of the memos has to write it too.
    settings.AdjustAfterFont = 0;
    window->session().saveInBackground(SaveTrigger::Command);
    window->session().waitForSaves();
    std::string ini = readFile(path("config/tacklet/tacklet.ini"));
    // The comment and the foreign section must survive the rewriting. The lines are looked for one
    // by one, so their order is left open.
    for (const char* line : {"; mine", "AlignPos=1015", "DestroyCheck=0", "AdjustAfterFont=0",
                             "[Elsewhere]", "keep=1", "FaceName="}) {
        EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
    }
}

TEST_F(Spine, ChangesAreSavedAutomaticallyOnceForABurst) {
    writeFile(path("tacklet.dat"), kThreeMemos);
    start(nullptr, true, 0);
    QSignalSpy finished(&window->session(), &Session::saveFinished);
    // A burst: three drags one after the other.
    for (int i = 0; i < 3; ++i) {
        // The point lies well inside the 150 by 60 memo, so each drag moves it by 5, 5. Three of
        // them take it from 300, 200 to the 315, 215 expected below.
        drag(memos()[0], {40, 30}, {5, 5});
    }
    // Checked before the event loop runs again: the drags have only asked for a save. One finished
    // signal for all three then shows that they were put together.
    ASSERT_TRUE(window->session().autoSavePending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 10000));
    EXPECT_EQ(finished[0][0].value<SaveTrigger>(), SaveTrigger::Automatic);
    std::string first = readFile(path("tacklet.dat"));
    auto saved = parseDataFile(first).records;
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(QPoint(saved[0].left, saved[0].top), QPoint(315, 215));
    // Nothing more is saved without a change: no save waits to be made.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->session().autoSavePending());
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(Spine, AnAutomaticSaveComesAFixedTimeAfterTheFirstChangeOfABurstThatGoesOn) {
    writeFile(path("tacklet.dat"), kThreeMemos);
    start();
    QSignalSpy finished(&window->session(), &Session::saveFinished);
    // Changes that keep coming, far more often than the delay: a save that waited for a
    // pause in them would never come.
    QElapsedTimer sinceFirst;
    int changes = 0;
    QTimer burst;
    // About twenty changes fall within one delay, so a timer that was started again by each of
    // them would never run out.
    burst.setInterval(kAutoSaveDelayMs / 20);
    QObject::connect(&burst, &QTimer::timeout, [&] {
        // Back and forth by 5 pixels, so the memo stays near its place however long the wait
        // lasts, and the point at 40, 30 still hits its body.
        drag(memos()[0], {40, 30}, changes % 2 == 0 ? QPoint(5, 5) : QPoint(-5, -5));
        ++changes;
    });
    // Started just before the first change, so the measured time cannot come out shorter than the
    // real delay.
    sinceFirst.start();
    drag(memos()[0], {40, 30}, {5, 5});
    ++changes;
    burst.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 60000))
        << changes << " changes, none saved";
    const qint64 savedAfter = sinceFirst.elapsed();
    burst.stop();
    EXPECT_EQ(finished[0][0].value<SaveTrigger>(), SaveTrigger::Automatic);
    // Not before the delay (a coarse timer may come up to 5% early).
    EXPECT_GE(savedAfter, kAutoSaveDelayMs * 95 / 100);
}

TEST_F(Spine, AutomaticSavesThatFailTellTheUserOnce) {
    writeFile(path("tacklet.dat"), kThreeMemos);
    start(nullptr, true, 0);
    QFile::remove(path("tacklet.dat"));
    QDir(dir.path()).mkdir(QStringLiteral("tacklet.dat"));
    int boxes = 0;
    for (int i = 0; i < 3; ++i) {
        // A new spy in each round counts from zero, so a count of 1 means the save of this round.
        QSignalSpy finished(&window->session(), &Session::saveFinished);
        drag(memos()[0], {40, 30}, {3, 3});
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 10000));
        // The signal carries the trigger first and whether the save succeeded second.
        EXPECT_FALSE(finished[0][1].toBool());
        // A box is open once the outcome is told.
        for (QMessageBox* box : testing::openMessageBoxes()) {
            ++boxes;
            box->button(QMessageBox::Ok)->click();
        }
    }
    // Three saves failed but only the first may open a box; otherwise the user would get one after
    // each change.
    EXPECT_EQ(boxes, 1);
    // Once saving works again, a new failure is told again.
    QDir(dir.path()).rmdir(QStringLiteral("tacklet.dat"));
    // The directory is empty and could be removed, so this save works. That success is what makes
    // the next failure worth telling again.
    window->session().saveInBackground(SaveTrigger::Automatic);
    window->session().waitForSaves();
    ASSERT_TRUE(QFile::exists(path("tacklet.dat")));
    QFile::remove(path("tacklet.dat"));
    QDir(dir.path()).mkdir(QStringLiteral("tacklet.dat"));
    MessageBoxAnswer again(QMessageBox::Ok);
    window->session().saveInBackground(SaveTrigger::Automatic);
    window->session().waitForSaves();
    // Shown without a loop of its own: answered from the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.seen(); }, 10000));
}

TEST_F(Spine, ADamagedDataFileShowsWhatCouldBeReadAndSaysWhereTheOriginalIs) {
    // Three good records followed by two lines that cannot be read, hence the "2 行" expected in
    // the message.
    std::string damaged = kThreeMemos + "broken line\r\n\x01\x02\r\n";
    writeFile(path("tacklet.dat"), damaged);
    // Set up before the start, because the box can come up while the memos are being loaded.
    MessageBoxAnswer answer(QMessageBox::Ok);
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.seen(); }, 3000));
    EXPECT_EQ(memos().size(), 3u);
    EXPECT_TRUE(answer.text().contains(QStringLiteral("2 行"))) << answer.text().toStdString();
    QStringList copies = QDir(dir.path()).entryList({QStringLiteral("tacklet.dat.damaged-*")});
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(answer.text().contains(copies[0]));
    // The copy holds the whole original and not only its bad lines, so nothing is lost when a
    // later save writes just the three memos.
    EXPECT_EQ(readFile(dir.filePath(copies[0])), damaged);
}

TEST_F(Spine, ADataFileThatCannotBeReadIsNeverReplaced) {
    // A directory exists under the name but cannot be read as a file, which is different from
    // having no data file yet.
    QDir(dir.path()).mkdir(QStringLiteral("tacklet.dat"));
    writeFile(path("tacklet.dat/inside"), "kept");
    MessageBoxAnswer answer(QMessageBox::Ok);
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.seen(); }, 3000));
    EXPECT_TRUE(answer.text().contains(path("tacklet.dat")));
    EXPECT_EQ(memos().size(), 0u);
    MessageBoxAnswer failed(QMessageBox::Ok);
    // After a failed load, the empty desk must not be written over data that is still there. The
    // user is told of the refused save by a second box, which needs an answer of its own.
    window->session().saveInBackground(SaveTrigger::Command);
    window->session().waitForSaves();
    // Shown without a loop of its own: answered from the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.seen(); }, 10000));
    EXPECT_EQ(readFile(path("tacklet.dat/inside")), "kept");
}

// Fails to make the window of the memo with the given number.
class FailingDesk : public MemoDesk {
  public:
    FailingDesk(WindowSystem& windowSystem, Settings& settings, int failAt)
        : MemoDesk(windowSystem, settings), failAt_(failAt) {}

  protected:
    bool createNativeWindow(MemoWindow& memo) override {
        // Each attempt is counted, the failing one too. The base class is not called for that one,
        // so no window is left behind by it.
        return ++made_ != failAt_ && MemoDesk::createNativeWindow(memo);
    }

  private:
    int failAt_;
    int made_ = 0;
};

TEST_F(Spine, AWindowThatCannotBeMadeEndsTheProgramWithoutSaving) {
    writeFile(path("tacklet.dat"), kThreeMemos);
    MessageBoxAnswer answer(QMessageBox::Ok);
    // Loading never completes here, so waiting for the memos would fail the test before the box is
    // looked at.
    start(std::make_unique<FailingDesk>(windowSystem, settings, 2), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.seen(); }, 5000));
    EXPECT_EQ(answer.text(), QStringLiteral("Windowが生成できませんでした。終了します。"));
    EXPECT_EQ(answer.title(), QStringLiteral("Tacklet"));
    EXPECT_EQ(answer.icon(), QMessageBox::Critical);
    EXPECT_EQ(memos().size(), 1u);  // no record after the failed one is read
    // Both ways into saving are tried after the failure. Just one of three memos was loaded, so
    // any write would lose the other two. The file must keep its bytes, and no backup may appear.
    window->session().quitAfterSignal(15);
    window->session().saveInBackground(SaveTrigger::Command);
    window->session().waitForSaves();
    EXPECT_EQ(readFile(path("tacklet.dat")), kThreeMemos);
    EXPECT_FALSE(QFile::exists(path("tacklet.dbk")));
}

}  // namespace
}  // namespace tacklet
