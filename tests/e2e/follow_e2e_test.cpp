// Another process replaces the data file while the program runs: by rename or in place, whole
// or half-written, with the program idle or with a change not yet saved. Afterwards the memos
// on the screen and every file are checked: a whole version is merged with the change, one left
// half written is kept in one copy, nothing the user had is lost in any row, and no message box
// comes up. A version written in place and left half written while its writer still has it open
// is waited for.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <ostream>

#include "core/memo/reload_plan.h"
#include "core/store/data_file.h"
#include "core/store/memo_merge.h"
#include "harness.h"

namespace tacklet::e2e {
namespace {

const MemoRecord kAlpha{100, 100, 160, 60, "1alpha"};
const MemoRecord kBeta{400, 100, 160, 60, "2beta"};
const MemoRecord kGamma{700, 100, 160, 60, "3gamma"};
const MemoRecord kBetaMoved{400, 300, 160, 60, "2beta"};
const MemoRecord kDelta{100, 400, 160, 60, "4delta"};

const std::vector<MemoRecord> kOurs{kAlpha, kBeta, kGamma};
// The other machine's: alpha as it was, beta moved, gamma deleted, delta new.
const std::vector<MemoRecord> kTheirs{kDelta, kAlpha, kBetaMoved};

enum class Write { Rename, InPlace };

struct ReplaceCase {
    const char* name;
    Write write;
    bool halfWritten;  // the writer stops inside the last line, and finishes only later
    bool unsaved;      // gamma is being edited, and the edit is not saved yet
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
    *out << c.name;
}

class ReplaceE2e : public ProgramTest, public ::testing::WithParamInterface<ReplaceCase> {
  protected:
    QStringList kept(const char* kind) const {
        return QDir(install.memoDir())
            .entryList(
                {QStringLiteral("tacklet.dat.") + QLatin1String(kind) + QStringLiteral("-*")});
    }
    // A message box of the program: a window titled as the icon that is not the icon.
    QStringList messageBoxes() const {
        QStringList boxes = x.findWindows(QStringLiteral("^Tacklet$"));
        boxes.removeAll(icon);
        return boxes;
    }
    std::vector<QString> shown(const char* pattern) const {
        QStringList found = x.findWindows(QString::fromUtf8(pattern));
        return {found.begin(), found.end()};
    }
};

TEST_P(ReplaceE2e, NothingTheUserHadIsLost) {
    const ReplaceCase& c = GetParam();
    install.writeFile(install.dataFile(), formatDataFile(kOurs));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    auto alpha = x.waitForWindow(QStringLiteral("^alpha$"));
    auto beta = x.waitForWindow(QStringLiteral("^beta$"));
    auto gamma = x.waitForWindow(QStringLiteral("^gamma$"));
    ASSERT_TRUE(alpha && beta && gamma);

    std::vector<MemoRecord> ours = kOurs;
    if (c.unsaved) {
        x.doubleClick(x.geometry(*gamma).center());
        auto editor = x.waitForWindow(QStringLiteral("^メモの編集$"));
        ASSERT_TRUE(editor);
        ASSERT_TRUE(x.waitForFocus(*editor));
        x.key(QStringLiteral("ctrl+End"));
        x.type(QStringLiteral(" edited"));
        ours[2].text = "3gamma edited";
    }

    // The other process's version.
    const std::string theirs = formatDataFile(kTheirs);
    const std::size_t cut = c.halfWritten ? theirs.size() - 9 : theirs.size();
    int writer = -1;
    if (c.write == Write::InPlace) {
        writer = ::open(install.dataFile().toLocal8Bit().constData(), O_WRONLY | O_TRUNC);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(::write(writer, theirs.data(), cut), static_cast<ssize_t>(cut));
        if (!c.halfWritten) {
            ::close(writer);
            writer = -1;
        }
    } else {
        install.writeFile(install.memoPath(QStringLiteral("tacklet.dat.part")),
                          theirs.substr(0, cut));
        ASSERT_EQ(
            ::rename(install.memoPath(QStringLiteral("tacklet.dat.part")).toLocal8Bit().constData(),
                     install.dataFile().toLocal8Bit().constData()),
            0);
    }
    if (c.unsaved) {
        // Confirmed after the other version came: the edit is a change not yet saved.
        x.key(QStringLiteral("alt+o"));
        ASSERT_TRUE(x.waitForWindow(QStringLiteral("^gamma edited$")));
    }
    // A file still open for writing is not finished: the program waits for the writer, and
    // takes its version on once it is whole and closed.
    const bool writerFinishes = writer >= 0 && !c.unsaved;
    if (writerFinishes) {
        ASSERT_EQ(tacklet({QStringLiteral("--show-all")}).exitCode, 0);
        EXPECT_EQ(shown("^gamma$").size(), 1u);
        ASSERT_EQ(::write(writer, theirs.data() + cut, theirs.size() - cut),
                  static_cast<ssize_t>(theirs.size() - cut));
        ::close(writer);
        writer = -1;
    }

    if (!c.halfWritten || writerFinishes) {
        // Merged: the screen shows their memos with the user's edit; alpha and beta keep their
        // windows, and the user is told of the edit that outlived their removal of gamma.
        const std::vector<MemoRecord> merged = mergeMemos(kOurs, ours, kTheirs).records;
        ASSERT_TRUE(waitUntil([&] {
            return !shown("^delta$").empty() && shown("^gamma$").empty() &&
                   x.geometry(*beta).topLeft() == QPoint(400, 300) &&
                   sameMemos(savedMemos(), merged);
        })) << "the merge is not on the screen and in the file";
        EXPECT_EQ(shown("^alpha$"), std::vector<QString>{*alpha});
        EXPECT_EQ(shown("^beta$"), std::vector<QString>{*beta});
        EXPECT_EQ(shown("^gamma edited$").size(), c.unsaved ? 1u : 0u);
        if (!c.unsaved) {
            EXPECT_EQ(install.readFile(install.dataFile()), theirs);
        }
        EXPECT_EQ(install.readFile(install.backupFile()), formatDataFile(kOurs));
        EXPECT_TRUE(kept("damaged").isEmpty());
        EXPECT_TRUE(messageBoxes().isEmpty());
        if (c.unsaved) {
            ASSERT_TRUE(waitUntil([&] { return !x.tooltips().isEmpty(); })) << "nobody was told";
            x.screenshot(QStringLiteral(TACKLET_SHOTS "/follow-merged-%1.png")
                             .arg(QString::fromLatin1(c.name)));
        }
        ASSERT_TRUE(tacklet({QStringLiteral("--quit")}).exitCode == 0);
        EXPECT_EQ(program.waitForExit(), 0);
        EXPECT_TRUE(sameMemos(savedMemos(), merged));
        return;
    }

    // Kept: the screen's memos are saved, the other version is kept beside them, and the user
    // is told by the icon, without a message box.
    ASSERT_TRUE(waitUntil([&] { return kept("damaged").size() == 1; })) << "nothing was kept";
    ASSERT_TRUE(waitUntil([&] { return sameMemos(savedMemos(), ours); }));
    ASSERT_TRUE(waitUntil([&] { return !x.tooltips().isEmpty(); })) << "nobody was told";
    EXPECT_TRUE(messageBoxes().isEmpty());
    std::string expectedKept = theirs.substr(0, cut);
    if (writer >= 0) {
        // The writer finishes late: its version is whole in the copy kept for it.
        ASSERT_EQ(::write(writer, theirs.data() + cut, theirs.size() - cut),
                  static_cast<ssize_t>(theirs.size() - cut));
        ::close(writer);
        expectedKept = theirs;
    }
    EXPECT_EQ(install.readFile(install.memoPath(kept("damaged")[0])), expectedKept);
    EXPECT_TRUE(sameMemos(savedMemos(), ours));
    EXPECT_TRUE(shown("^delta$").empty());
    EXPECT_EQ(shown("^alpha$"), std::vector<QString>{*alpha});
    EXPECT_EQ(x.geometry(*beta).topLeft(), QPoint(400, 100));
    // Told once: a later save finds nothing more to keep or tell.
    CommandResult saved = tacklet({QStringLiteral("--save")});
    EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_TRUE(messageBoxes().isEmpty());
    ASSERT_EQ(tacklet({QStringLiteral("--quit")}).exitCode, 0);
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_TRUE(sameMemos(savedMemos(), ours));
    EXPECT_EQ(kept("damaged").size(), 1);
    EXPECT_EQ(install.readFile(install.memoPath(kept("damaged")[0])), expectedKept);
}

INSTANTIATE_TEST_SUITE_P(
    Replacements, ReplaceE2e,
    ::testing::Values(ReplaceCase{"RenamedWholeIdle", Write::Rename, false, false},
                      ReplaceCase{"InPlaceWholeIdle", Write::InPlace, false, false},
                      ReplaceCase{"RenamedHalfIdle", Write::Rename, true, false},
                      ReplaceCase{"InPlaceHalfIdle", Write::InPlace, true, false},
                      ReplaceCase{"RenamedWholeUnsaved", Write::Rename, false, true},
                      ReplaceCase{"InPlaceWholeUnsaved", Write::InPlace, false, true},
                      ReplaceCase{"RenamedHalfUnsaved", Write::Rename, true, true},
                      ReplaceCase{"InPlaceHalfUnsaved", Write::InPlace, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tacklet::e2e
