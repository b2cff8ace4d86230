// Another program changes the data file while the program runs: a version written by rename or
// in place, whole or cut short, with the memos on the screen as saved or changed since. In
// every case nothing the user had is lost: it is on the screen, in the data file, in the
// backup, or kept beside the data file under a name the user is told.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>

#include <fcntl.h>
#include <unistd.h>

#include "core/memo/reload_plan.h"
#include "core/store/data_file.h"
#include "ui/app/data_file_follower.h"
#include "ui/app/main_window.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_dialog.h"
#include "ui/memo/memo_text_edit.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/messages.h"
#include "ui_helpers.h"

namespace tacklet {
namespace {

using testing::MessageBoxAnswer;
using testing::optionsBelow;
using testing::readFile;
using testing::startAndWaitForMemos;
using testing::WhenShown;

const MemoRecord kStays{100, 80, 120, 40, "1stays"};
const MemoRecord kMoves{300, 80, 120, 40, "2moves"};
const MemoRecord kGoes{500, 80, 120, 40, "3goes"};
const MemoRecord kMoved{320, 300, 120, 40, "2moves"};
const MemoRecord kArrives{100, 400, 120, 40, "4arrives"};

const std::vector<MemoRecord> kOurs{kStays, kMoves, kGoes};
const std::vector<MemoRecord> kTheirs{kArrives, kStays, kMoved};
// From a machine that keeps the memos in UTF-8.
const std::vector<MemoRecord> kTheirsInUtf8{{100, 400, 120, 40, "4Grüße 😀"}, kStays, kMoved};

enum class Write { Rename, InPlace };
enum class Theirs { Whole, CutShort, DamagedLine };

struct FollowCase {
    const char* name;
    Write write;
    Theirs theirs;
    bool changedOnScreen;
    bool throughLink;                             // the data file is a link into a synced folder
    TextEncoding encoding = TextEncoding::Cp932;  // their file's
};

void PrintTo(const FollowCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<MemoRecord>& theirMemos(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? kTheirsInUtf8 : kTheirs;
}

std::string theirBytes(Theirs theirs, TextEncoding encoding) {
    const std::string whole = formatDataFile(theirMemos(encoding), encoding);
    switch (theirs) {
        case Theirs::Whole:
            return whole;
        case Theirs::CutShort:
            return whole.substr(0, whole.size() - 7);  // inside its last line
        case Theirs::DamagedLine:
            return whole + "not a memo\r\n";
    }
    return {};
}

class Follow : public ::testing::TestWithParam<FollowCase> {
  protected:
    void SetUp() override { state.MemoFont = systemLogFont(); }

    QString path(const QString& name) const { return dir.filePath(name); }
    std::string file(const char* name) const { return readFile(path(QString::fromLatin1(name))); }
    // Where the memos really are: the data file, or the file its link ends at.
    QString memosPath() const {
        return GetParam().throughLink ? path(QStringLiteral("synced/memos.dat"))
                                      : path(QStringLiteral("tacklet.dat"));
    }

    void start() {
        if (GetParam().throughLink) {
            QDir(dir.path()).mkdir(QStringLiteral("synced"));
            testing::writeFile(memosPath(), formatDataFile(kOurs));
            ASSERT_TRUE(QFile::link(memosPath(), path(QStringLiteral("tacklet.dat"))));
        } else {
            testing::writeFile(memosPath(), formatDataFile(kOurs));
        }
        MainWindowOptions options = optionsBelow(dir.path(), dir.path());
        // A change on the screen stays unsaved for as long as the test takes.
        options.autoSaveDelayMs = 600000;
        window = std::make_unique<MainWindow>(state, options);
        follower =
            std::make_unique<DataFileFollower>(*window, FollowTimings{20, 50, 400, 50, 1000});
        QObject::connect(&window->session(), &Session::memosLoaded, follower.get(),
                         &DataFileFollower::start);
        ASSERT_TRUE(startAndWaitForMemos(*window));
    }

    // As another program writes it.
    void writeTheirs(Write how, const std::string& bytes) {
        if (how == Write::InPlace) {
            testing::writeFile(memosPath(), bytes);
            return;
        }
        const QString temporary = memosPath() + QStringLiteral(".part");
        testing::writeFile(temporary, bytes);
        ASSERT_EQ(
            ::rename(temporary.toLocal8Bit().constData(), memosPath().toLocal8Bit().constData()),
            0);
    }

    MemoWindow* memoWithText(const std::string& text) {
        for (MemoWindow* m : window->desk().memos()) {
            if (m->windowText() == text) {
                return m;
            }
        }
        return nullptr;
    }

    QStringList copies(const char* kind) const {
        return QDir(dir.path())
            .entryList(
                {QStringLiteral("tacklet.dat.") + QLatin1String(kind) + QStringLiteral("-*")});
    }

    QTemporaryDir dir;
    TackletState state;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DataFileFollower> follower;
};

TEST_P(Follow, NothingTheUserHadIsLost) {
    const FollowCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    MemoWindow* stays = memoWithText(kStays.text);
    MemoWindow* moves = memoWithText(kMoves.text);
    ASSERT_TRUE(stays && moves);
    std::vector<MemoRecord> ours = kOurs;
    if (c.changedOnScreen) {
        stays->setMemoGeometry(QRect(110, 90, 120, 40));
        ours[0] = {110, 90, 120, 40, kStays.text};
        window->session().noteChange();
    }
    QSignalSpy followed(follower.get(), &DataFileFollower::followed);
    QSignalSpy told(follower.get(), &DataFileFollower::told);
    MessageBoxAnswer answer(QMessageBox::Ok);
    const std::string theirs = theirBytes(c.theirs, c.encoding);
    writeTheirs(c.write, theirs);

    const bool takesThemOn = c.theirs == Theirs::Whole && !c.changedOnScreen;
    if (takesThemOn) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return followed.count() == 1; }, 30000));
        EXPECT_TRUE(sameMemos(window->desk().records(), theirMemos(c.encoding)));
        // The memo that did not change kept its window, and so did the one that moved.
        EXPECT_EQ(memoWithText(kStays.text), stays);
        EXPECT_EQ(memoWithText(kMoves.text), moves);
        EXPECT_EQ(moves->record(), kMoved);
        EXPECT_EQ(readFile(memosPath()), theirs);
        // What the screen showed before is the backup.
        EXPECT_EQ(file("tacklet.dbk"), formatDataFile(kOurs));
        EXPECT_TRUE(copies("conflict").isEmpty());
        EXPECT_TRUE(copies("damaged").isEmpty());
        EXPECT_FALSE(answer.seen());
        // Taking them on is no change to save.
        EXPECT_FALSE(window->session().autoSavePending());
        // Saves go on in the encoding of the version taken on.
        window->session().save(SaveTrigger::Command);
        window->session().waitForSaves();
        EXPECT_EQ(readFile(memosPath()), formatDataFile(window->desk().records(), c.encoding));
        return;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.seen(); }, 30000));
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(followed.count(), 0);
    // The screen keeps its memos, and they are saved.
    EXPECT_TRUE(sameMemos(window->desk().records(), ours));
    EXPECT_EQ(memoWithText(kStays.text), stays);
    EXPECT_TRUE(sameMemos(parseDataFile(readFile(memosPath())).records, ours));
    // In the encoding the screen's memos were read in.
    EXPECT_EQ(encodingOf(readFile(memosPath())), TextEncoding::Cp932);
    // Theirs is kept, as found, under the name the user is told.
    const QStringList kept = copies(c.theirs == Theirs::Whole ? "conflict" : "damaged");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(file(kept[0].toLatin1().constData()), theirs);
    EXPECT_TRUE(answer.text().contains(path(kept[0]))) << answer.text().toStdString();
    EXPECT_EQ(copies(c.theirs == Theirs::Whole ? "damaged" : "conflict").size(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, Follow,
    ::testing::Values(
        FollowCase{"RenamedWhole", Write::Rename, Theirs::Whole, false, false},
        FollowCase{"InPlaceWhole", Write::InPlace, Theirs::Whole, false, false},
        FollowCase{"RenamedWholeOverAChange", Write::Rename, Theirs::Whole, true, false},
        FollowCase{"InPlaceWholeOverAChange", Write::InPlace, Theirs::Whole, true, false},
        FollowCase{"InPlaceCutShort", Write::InPlace, Theirs::CutShort, false, false},
        FollowCase{"RenamedCutShortOverAChange", Write::Rename, Theirs::CutShort, true, false},
        FollowCase{"InPlaceWithALineThatIsNoMemo", Write::InPlace, Theirs::DamagedLine, false,
                   false},
        FollowCase{"RenamedInASyncedFolderBehindALink", Write::Rename, Theirs::Whole, false, true},
        FollowCase{"InPlaceBehindALinkOverAChange", Write::InPlace, Theirs::Whole, true, true},
        FollowCase{"Utf8RenamedWhole", Write::Rename, Theirs::Whole, false, false,
                   TextEncoding::Utf8},
        FollowCase{"Utf8InPlaceWholeOverAChange", Write::InPlace, Theirs::Whole, true, false,
                   TextEncoding::Utf8},
        FollowCase{"Utf8InPlaceCutShort", Write::InPlace, Theirs::CutShort, false, false,
                   TextEncoding::Utf8},
        FollowCase{"Utf8RenamedWithALineThatIsNoMemo", Write::Rename, Theirs::DamagedLine, false,
                   false, TextEncoding::Utf8}),
    [](const auto& info) { return std::string(info.param.name); });

class FollowRun : public Follow {};

FollowCase plain() {
    return {"plain", Write::Rename, Theirs::Whole, false, false};
}

TEST_P(FollowRun, OwnSavesAreNoChangeFromOutside) {
    ASSERT_NO_FATAL_FAILURE(start());
    QSignalSpy followed(follower.get(), &DataFileFollower::followed);
    QSignalSpy nothingNew(follower.get(), &DataFileFollower::nothingNew);
    // Saves of the program's own, one with a change, one without, each looked at.
    memoWithText(kGoes.text)->setMemoGeometry(QRect(520, 90, 120, 40));
    for (int i = 0; i < 2; ++i) {
        nothingNew.clear();
        window->session().save(SaveTrigger::Command);
        window->session().waitForSaves();
        ASSERT_TRUE(QTest::qWaitFor([&] { return nothingNew.count() >= 1; }, 30000)) << i;
    }
    // Then another program's version: it is the only one taken on, and taken on whole.
    writeTheirs(Write::Rename, formatDataFile(kTheirs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return followed.count() >= 1; }, 30000));
    EXPECT_EQ(followed.count(), 1);
    EXPECT_TRUE(sameMemos(window->desk().records(), kTheirs));
}

TEST_P(FollowRun, AChangeWaitsWhileADialogIsOpen) {
    ASSERT_NO_FATAL_FAILURE(start());
    QSignalSpy waiting(follower.get(), &DataFileFollower::waiting);
    QSignalSpy followed(follower.get(), &DataFileFollower::followed);
    MessageBoxAnswer answer(QMessageBox::Ok);
    // The memo that their version removes is edited meanwhile.
    WhenShown<MemoDialog> edit([&](MemoDialog* d) {
        writeTheirs(Write::InPlace, formatDataFile(kTheirs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.count() >= 1; }, 30000));
        d->textBox()->selectAll();
        QTest::keyClicks(d->textBox(), QStringLiteral("edited"));
        d->control<QAbstractButton>(IDC_MEMO_OK)->click();
    });
    QCoreApplication::postEvent(memoWithText(kGoes.text), new MemoEditEvent(false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit.ran(); }, 30000));
    // After the dialog, the edit is a change on the screen: kept, and theirs beside it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.seen(); }, 30000));
    EXPECT_EQ(followed.count(), 0);
    ASSERT_NE(memoWithText("3edited"), nullptr);
    EXPECT_EQ(window->desk().count(), 3u);
    ASSERT_EQ(copies("conflict").size(), 1);
    EXPECT_EQ(file(copies("conflict")[0].toLatin1().constData()), formatDataFile(kTheirs));
    bool edited = false;
    for (const MemoRecord& r : parseDataFile(file("tacklet.dat")).records) {
        edited = edited || r.text == "3edited";
    }
    EXPECT_TRUE(edited);
}

TEST_P(FollowRun, AVersionRemovedOrNotAFileIsNotFollowed) {
    ASSERT_NO_FATAL_FAILURE(start());
    QSignalSpy followed(follower.get(), &DataFileFollower::followed);
    QSignalSpy nothingNew(follower.get(), &DataFileFollower::nothingNew);
    // Each looked at before the next.
    QFile::remove(path(QStringLiteral("tacklet.dat")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nothingNew.count() >= 1; }, 30000));
    nothingNew.clear();
    QDir(dir.path()).mkdir(QStringLiteral("tacklet.dat"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nothingNew.count() >= 1; }, 30000));
    EXPECT_EQ(window->desk().count(), 3u);
    QDir(dir.path()).rmdir(QStringLiteral("tacklet.dat"));
    // The next version that is a file is followed, and it alone.
    writeTheirs(Write::Rename, formatDataFile(kTheirs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return followed.count() >= 1; }, 30000));
    EXPECT_EQ(followed.count(), 1);
    EXPECT_TRUE(sameMemos(window->desk().records(), kTheirs));
}

INSTANTIATE_TEST_SUITE_P(Run, FollowRun, ::testing::Values(plain()),
                         [](const auto&) { return std::string("Plain"); });

}  // namespace
}  // namespace tacklet
