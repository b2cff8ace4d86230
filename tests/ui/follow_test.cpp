// Another program changes the data file while the program runs: a version written by rename or
// in place, whole or cut short, with the memos on the screen as saved or changed since. A whole
// version is merged with the memos shown against the version both last shared, and the merge
// is on the screen and in the file; one that cannot be read whole is kept beside the data file
// under a name the user is told. Nothing is said in a message box.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "core/memo/reload_plan.h"
#include "core/res/string_table.h"
#include "core/store/data_file.h"
#include "core/store/memo_merge.h"
#include "ui/app/data_file_follower.h"
#include "ui/app/desktop_icon.h"
#include "ui/app/main_window.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_dialog.h"
#include "ui/memo/memo_text_edit.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/messages.h"
#include "ui/platform/translation.h"
#include "ui/platform/window_system.h"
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
    void SetUp() override { settings.MemoFont = systemLogFont(); }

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
        window = std::make_unique<MainWindow>(windowSystem, settings, options);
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
    WindowSystem windowSystem;
    Settings settings;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DataFileFollower> follower;
};

TEST_P(Follow, BothSidesChangesStayAndNothingIsLost) {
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
    const std::string theirs = theirBytes(c.theirs, c.encoding);
    writeTheirs(c.write, theirs);

    if (c.theirs == Theirs::Whole) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return followed.count() == 1; }, 30000));
        const std::vector<MemoRecord> merged =
            mergeMemos(kOurs, ours, theirMemos(c.encoding)).records;
        EXPECT_TRUE(sameMemos(window->desk().records(), merged));
        // The memo that did not change kept its window, and so did the one that moved.
        EXPECT_EQ(memoWithText(kStays.text), stays);
        EXPECT_EQ(memoWithText(kMoves.text), moves);
        EXPECT_EQ(moves->record(), kMoved);
        // What the screen showed before is the backup.
        EXPECT_EQ(file("tacklet.dbk"), formatDataFile(kOurs));
        EXPECT_TRUE(copies("damaged").isEmpty());
        EXPECT_TRUE(testing::openMessageBoxes().empty());
        EXPECT_EQ(told.count(), 0);
        if (!c.changedOnScreen) {
            // Taken on as it is: no change to save, and the file stays theirs.
            EXPECT_EQ(readFile(memosPath()), theirs);
            EXPECT_FALSE(window->session().autoSavePending());
        } else {
            // What the screen adds goes back to the file, in the order both sides write.
            ASSERT_TRUE(QTest::qWaitFor([&] { return readFile(memosPath()) != theirs; }, 30000));
            window->session().waitForSaves();
            EXPECT_EQ(readFile(memosPath()), formatDataFile(merged, c.encoding));
        }
        // Saves go on in the encoding of the version taken on, and a save of the same memos
        // writes the same file.
        const std::string before = readFile(memosPath());
        window->session().saveInBackground(SaveTrigger::Command);
        window->session().waitForSaves();
        EXPECT_EQ(readFile(memosPath()), before);
        EXPECT_EQ(encodingOf(before), c.encoding);
        EXPECT_TRUE(copies("damaged").isEmpty());
        return;
    }
    // The screen keeps its memos, and they are saved; theirs is kept as found, under the name
    // the user is told, without a message box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.count() >= 1; }, 30000));
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(followed.count(), 0);
    EXPECT_TRUE(testing::openMessageBoxes().empty());
    EXPECT_TRUE(sameMemos(window->desk().records(), ours));
    EXPECT_EQ(memoWithText(kStays.text), stays);
    EXPECT_TRUE(sameMemos(parseDataFile(readFile(memosPath())).records, ours));
    // In the encoding the screen's memos were read in.
    EXPECT_EQ(encodingOf(readFile(memosPath())), TextEncoding::Cp932);
    const QStringList kept = copies("damaged");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(file(kept[0].toLatin1().constData()), theirs);
    const QString said = told.first().first().toString();
    EXPECT_TRUE(said.contains(path(kept[0]))) << said.toStdString();
    // Where the program's icon says it.
    auto* hint = window->desktopIcon() ? window->desktopIcon()->hint() : nullptr;
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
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

// Another program's version of twenty memos, as each kind of writer writes it, with the user
// changing a memo before it comes or while it is half written, and a save among it all.
// Afterwards the screen and the data file hold the merge of both versions: the other program's
// memos, with the user's change; a version a save found still being written is whole in the
// one copy kept of it, and the screen keeps the user's memos.
enum class Writer {
    Rename,
    InPlace,
    InPlacePausingAtALineEnd,
    InPlacePausingInsideALine,
    RenamesInABurst,
};
enum class UserChange { None, BeforeTheWrite, WhileItIsHalfWritten };

struct WriterCase {
    const char* name;
    Writer writer;
    UserChange change;
};

void PrintTo(const WriterCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<MemoRecord> twentyMemos(int version = 0) {
    std::vector<MemoRecord> memos{kStays, kMoved};
    for (int i = 0; i < 18; ++i) {
        memos.push_back({static_cast<std::int16_t>(20 + 40 * i), 500, 120, 40,
                         "4arrives " + std::to_string(i) +
                             (version > 0 && i == 17 ? "." + std::to_string(version) : "")});
    }
    return memos;
}

class FollowWriters : public ::testing::TestWithParam<WriterCase> {
  protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QString dataPath() const { return path(QStringLiteral("tacklet.dat")); }
    std::vector<MemoRecord> memosIn(const QString& file) const {
        return parseDataFile(readFile(file)).records;
    }
    void writeByRename(const std::string& bytes) {
        testing::writeFile(dataPath() + QStringLiteral(".part"), bytes);
        ASSERT_EQ(::rename((dataPath() + QStringLiteral(".part")).toLocal8Bit().constData(),
                           dataPath().toLocal8Bit().constData()),
                  0);
    }

    QTemporaryDir dir;
    WindowSystem windowSystem;
    Settings settings;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DataFileFollower> follower;
};

TEST_P(FollowWriters, BothVersionsEndMerged) {
    const WriterCase& c = GetParam();
    settings.MemoFont = systemLogFont();
    testing::writeFile(dataPath(), formatDataFile(kOurs));
    MainWindowOptions options = optionsBelow(dir.path(), dir.path());
    options.autoSaveDelayMs = 600000;  // saved only where the case says
    window = std::make_unique<MainWindow>(windowSystem, settings, options);
    follower = std::make_unique<DataFileFollower>(*window, FollowTimings{20, 50, 400, 50, 1000});
    QObject::connect(&window->session(), &Session::memosLoaded, follower.get(),
                     &DataFileFollower::start);
    ASSERT_TRUE(startAndWaitForMemos(*window));
    QSignalSpy followed(follower.get(), &DataFileFollower::followed);
    QSignalSpy told(follower.get(), &DataFileFollower::told);
    QSignalSpy beingWritten(follower.get(), &DataFileFollower::beingWritten);
    // No message box comes up, whatever happens.
    bool boxSeen = false;
    QTimer boxWatch;
    QObject::connect(&boxWatch, &QTimer::timeout,
                     [&] { boxSeen = boxSeen || !testing::openMessageBoxes().empty(); });
    boxWatch.start(10);

    std::vector<MemoRecord> ours = kOurs;
    auto change = [&] {
        for (MemoWindow* m : window->desk().memos()) {
            if (m->windowText() == kStays.text) {
                m->setMemoGeometry(QRect(110, 90, 120, 40));
            }
        }
        ours[0] = {110, 90, 120, 40, kStays.text};
        window->session().noteChange();
    };
    // The save that comes on its own soon after a change.
    auto saveAsAutomatically = [&] {
        QSignalSpy finished(&window->session(), &Session::saveFinished);
        window->session().saveInBackground(SaveTrigger::Automatic);
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() >= 1; }, 30000));
    };
    if (c.change == UserChange::BeforeTheWrite) {
        change();
    }
    const std::vector<MemoRecord> theirs = twentyMemos();
    const std::string bytes = formatDataFile(theirs);
    switch (c.writer) {
        case Writer::Rename:
            writeByRename(bytes);
            break;
        case Writer::InPlace:
            testing::writeFile(dataPath(), bytes);
            break;
        case Writer::InPlacePausingAtALineEnd:
        case Writer::InPlacePausingInsideALine: {
            // Eight memos, or eight and a half, then a pause until the program has looked.
            std::size_t cut = 0;
            for (int line = 0; line < 8; ++line) {
                cut = bytes.find("\r\n", cut) + 2;
            }
            if (c.writer == Writer::InPlacePausingInsideALine) {
                cut += 9;
            }
            const int writer = ::open(dataPath().toLocal8Bit().constData(), O_WRONLY | O_TRUNC);
            ASSERT_GE(writer, 0);
            ASSERT_EQ(::write(writer, bytes.data(), cut), static_cast<ssize_t>(cut));
            ASSERT_TRUE(QTest::qWaitFor([&] { return beingWritten.count() >= 1; }, 30000));
            if (c.change == UserChange::WhileItIsHalfWritten) {
                change();
                ASSERT_NO_FATAL_FAILURE(saveAsAutomatically());
            }
            ASSERT_EQ(::write(writer, bytes.data() + cut, bytes.size() - cut),
                      static_cast<ssize_t>(bytes.size() - cut));
            ::close(writer);
            break;
        }
        case Writer::RenamesInABurst:
            // Fifty versions, one after another, with a save among them.
            for (int version = 1; version < 50; ++version) {
                ASSERT_NO_FATAL_FAILURE(writeByRename(formatDataFile(twentyMemos(version))));
                if (version == 25 && c.change != UserChange::None) {
                    ASSERT_NO_FATAL_FAILURE(saveAsAutomatically());
                }
            }
            writeByRename(bytes);
            break;
    }

    // A save that found it still being written keeps it whole in a copy; the rest is merged.
    const bool keptAside = c.change == UserChange::WhileItIsHalfWritten;
    const std::vector<MemoRecord> expected =
        keptAside ? ours : mergeMemos(kOurs, ours, theirs).records;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return sameMemos(window->desk().records(), expected) &&
                   sameMemos(memosIn(dataPath()), expected) && !window->session().saving();
        },
        30000))
        << "the screen and the file do not show the merge: screen "
        << formatDataFile(window->desk().records()) << " file " << readFile(dataPath());
    EXPECT_EQ(window->session().quitting(), false);
    EXPECT_FALSE(boxSeen);
    const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("tacklet.dat.*")});
    if (keptAside) {
        ASSERT_EQ(kept.size(), 1) << kept.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(kept[0].startsWith(QStringLiteral("tacklet.dat.damaged-")));
        EXPECT_EQ(readFile(path(kept[0])), bytes);
    } else {
        EXPECT_TRUE(kept.isEmpty()) << kept.join(QLatin1Char(' ')).toStdString();
        EXPECT_GE(followed.count(), 1);
    }
    if (c.change == UserChange::None) {
        EXPECT_EQ(followed.count(), 1) << "taken on once, and only whole";
        EXPECT_EQ(readFile(path(QStringLiteral("tacklet.dbk"))), formatDataFile(kOurs));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writers, FollowWriters,
    ::testing::Values(
        WriterCase{"Renamed", Writer::Rename, UserChange::None},
        WriterCase{"RenamedOverAChange", Writer::Rename, UserChange::BeforeTheWrite},
        WriterCase{"InPlace", Writer::InPlace, UserChange::None},
        WriterCase{"InPlaceOverAChange", Writer::InPlace, UserChange::BeforeTheWrite},
        WriterCase{"InPlacePausingAtALineEnd", Writer::InPlacePausingAtALineEnd, UserChange::None},
        WriterCase{"InPlacePausingAtALineEndOverAChange", Writer::InPlacePausingAtALineEnd,
                   UserChange::BeforeTheWrite},
        WriterCase{"InPlacePausingAtALineEndWhileTheUserMovesAMemo",
                   Writer::InPlacePausingAtALineEnd, UserChange::WhileItIsHalfWritten},
        WriterCase{"InPlacePausingInsideALine", Writer::InPlacePausingInsideALine,
                   UserChange::None},
        WriterCase{"InPlacePausingInsideALineWhileTheUserMovesAMemo",
                   Writer::InPlacePausingInsideALine, UserChange::WhileItIsHalfWritten},
        WriterCase{"RenamesInABurstOverAChangeSavedAmongThem", Writer::RenamesInABurst,
                   UserChange::BeforeTheWrite}),
    [](const auto& info) { return std::string(info.param.name); });

class FollowRun : public Follow {};

FollowCase plain() {
    return {"plain", Write::Rename, Theirs::Whole, false, false};
}

TEST_P(FollowRun, OwnSavesAreNoChangeFromOutside) {
    ASSERT_NO_FATAL_FAILURE(start());
    QSignalSpy followed(follower.get(), &DataFileFollower::followed);
    QSignalSpy nothingNew(follower.get(), &DataFileFollower::nothingNew);
    // A save of the program's own with a change, looked at; then one without, which writes
    // nothing at all: a sync tool would take a file written again for a change.
    const MemoRecord goesMoved{520, 90, 120, 40, kGoes.text};
    memoWithText(kGoes.text)->setMemoGeometry(QRect(520, 90, 120, 40));
    window->session().saveInBackground(SaveTrigger::Command);
    window->session().waitForSaves();
    ASSERT_TRUE(QTest::qWaitFor([&] { return nothingNew.count() >= 1; }, 30000));
    struct stat before {};
    ASSERT_EQ(::stat(path(QStringLiteral("tacklet.dat")).toLocal8Bit().constData(), &before), 0);
    QSignalSpy saved(&window->session(), &Session::saveFinished);
    window->session().saveInBackground(SaveTrigger::Command);
    window->session().waitForSaves();
    ASSERT_EQ(saved.count(), 1);
    EXPECT_TRUE(saved[0][1].toBool()) << "a save that finds nothing to write succeeds";
    struct stat after {};
    ASSERT_EQ(::stat(path(QStringLiteral("tacklet.dat")).toLocal8Bit().constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written again";
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << "written again";
    // Then another program's version, made from the one saved: it is the only one taken on,
    // and taken on whole.
    std::vector<MemoRecord> theirs = kTheirs;
    theirs.push_back(goesMoved);
    writeTheirs(Write::Rename, formatDataFile(theirs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return followed.count() >= 1; }, 30000));
    EXPECT_EQ(followed.count(), 1);
    EXPECT_TRUE(sameMemos(window->desk().records(), theirs));
}

TEST_P(FollowRun, AChangeWaitsWhileADialogIsOpenAndAnEditOutlivesTheirRemoval) {
    ASSERT_NO_FATAL_FAILURE(start());
    QSignalSpy waiting(follower.get(), &DataFileFollower::waiting);
    QSignalSpy followed(follower.get(), &DataFileFollower::followed);
    QSignalSpy told(follower.get(), &DataFileFollower::told);
    // The memo that their version removes is edited meanwhile.
    WhenShown<MemoDialog> edit([&](MemoDialog* d) {
        writeTheirs(Write::InPlace, formatDataFile(kTheirs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.count() >= 1; }, 30000));
        EXPECT_EQ(followed.count(), 0);
        d->textBox()->selectAll();
        QTest::keyClicks(d->textBox(), QStringLiteral("edited"));
        d->control<QAbstractButton>(IDC_MEMO_OK)->click();
    });
    QCoreApplication::postEvent(memoWithText(kGoes.text), new MemoEditEvent(false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit.ran(); }, 30000));
    // After the dialog: their changes, and the edit of the memo they removed, which the user
    // is told of without a box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return followed.count() == 1; }, 30000));
    MemoWindow* edited = memoWithText("3edited");
    ASSERT_NE(edited, nullptr);
    std::vector<MemoRecord> merged = kTheirs;
    merged.push_back(edited->record());
    EXPECT_TRUE(sameMemos(window->desk().records(), merged));
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.first().first().toString(),
              interfaceString(IDS_MERGED_KEPT_OVER_REMOVAL).arg(1));
    EXPECT_TRUE(testing::openMessageBoxes().empty());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sameMemos(parseDataFile(file("tacklet.dat")).records, merged); }, 30000));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("tacklet.dat.*")}).isEmpty());
}

TEST_P(FollowRun, AFileEmptiedFromOutsideLeavesTheMemosShownInACopy) {
    ASSERT_NO_FATAL_FAILURE(start());
    QSignalSpy followed(follower.get(), &DataFileFollower::followed);
    QSignalSpy told(follower.get(), &DataFileFollower::told);
    writeTheirs(Write::InPlace, "");  // `: > tacklet.dat`
    ASSERT_TRUE(QTest::qWaitFor([&] { return followed.count() == 1; }, 30000));
    EXPECT_EQ(window->desk().count(), 0u);
    const QStringList kept = copies("emptied");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(sameMemos(parseDataFile(file(kept[0].toLatin1().constData())).records, kOurs));
    ASSERT_EQ(told.count(), 1);
    EXPECT_TRUE(told.first().first().toString().contains(path(kept[0])));
    EXPECT_EQ(file("tacklet.dbk"), formatDataFile(kOurs));
    EXPECT_TRUE(testing::openMessageBoxes().empty());
}

TEST_P(FollowRun, ALinkThatTakesTheFilesPlaceIsNeitherReadNorWritten) {
    ASSERT_NO_FATAL_FAILURE(start());
    QSignalSpy told(follower.get(), &DataFileFollower::told);
    QSignalSpy nothingNew(follower.get(), &DataFileFollower::nothingNew);
    // A sync peer plants a link to a private file, which holds memo records too.
    const QString secret = path(QStringLiteral("secret"));
    testing::writeFile(secret, formatDataFile(kTheirs));
    const QString planted = path(QStringLiteral("planted"));
    ASSERT_TRUE(QFile::link(secret, planted));
    ASSERT_EQ(::rename(planted.toLocal8Bit().constData(),
                       path(QStringLiteral("tacklet.dat")).toLocal8Bit().constData()),
              0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.count() >= 1; }, 30000));
    EXPECT_EQ(told.count(), 1);
    EXPECT_TRUE(told.first().first().toString().contains(reasonText(kLinkAppeared)));
    EXPECT_TRUE(sameMemos(window->desk().records(), kOurs));
    // Saving writes nothing there, and says why.
    MessageBoxAnswer answer(QMessageBox::Ok);
    memoWithText(kGoes.text)->setMemoGeometry(QRect(520, 90, 120, 40));
    window->session().saveInBackground(SaveTrigger::Automatic);
    window->session().waitForSaves();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.seen(); }, 30000));
    EXPECT_TRUE(answer.text().contains(reasonText(kLinkAppeared)));
    EXPECT_EQ(readFile(secret), formatDataFile(kTheirs));
    EXPECT_TRUE(copies("damaged").isEmpty());
    EXPECT_EQ(told.count(), 1);  // said once
}

TEST_P(FollowRun, ANewMemoIsNotWrittenBeforeItsFirstOk) {
    ASSERT_NO_FATAL_FAILURE(start());
    WhenShown<MemoDialog> edit([&](MemoDialog* d) {
        QTest::keyClicks(d->textBox(), QStringLiteral("typed"));
        // The automatic save while the first edit is open writes the memos there were.
        window->session().saveInBackground(SaveTrigger::Automatic);
        window->session().waitForSaves();
        EXPECT_TRUE(sameMemos(parseDataFile(file("tacklet.dat")).records, kOurs));
        d->control<QAbstractButton>(IDC_MEMO_OK)->click();
    });
    window->openIcon();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit.ran(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return memoWithText("1typed") != nullptr; }, 30000));
    window->session().saveInBackground(SaveTrigger::Automatic);
    window->session().waitForSaves();
    EXPECT_EQ(parseDataFile(file("tacklet.dat")).records.size(), 4u);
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
