#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <csignal>

#include "core/store/data_file.h"
#include "harness.h"

namespace tacklet::e2e {
namespace {

using namespace std::string_literals;

const std::vector<MemoRecord> kMemos{{100, 100, 160, 60, "1first"}, {400, 100, 160, 60, "2second"}};

class RobustE2e : public ProgramTest {
  protected:
    // The message box also has the title "Tacklet"; the icon window is the other one.
    std::optional<QString> messageBox() {
        QString box;
        bool found = waitUntil([&] {
            for (const QString& w : x.findWindows(QStringLiteral("^Tacklet$"))) {
                if (w != icon) {
                    box = w;
                    return true;
                }
            }
            return false;
        });
        return found ? std::optional<QString>(box) : std::nullopt;
    }

    // How long after `since` the data file was last written, by the file's own time: neither
    // how soon this test looks nor how long the disk takes to flush counts.
    qint64 writtenAfter(const QDateTime& since) const {
        return since.msecsTo(QFileInfo(install.dataFile()).lastModified());
    }
};

TEST_F(RobustE2e, ADamagedFileShowsWhatCanBeReadKeepsTheOriginalAndSaysSo) {
    std::string damaged = formatRecord(kMemos[0]) + "\x01\x02junk\r\n"s + std::string(3, '\0') +
                          "\r\n" + std::string(5000, 'L') + "\r\n" + formatRecord(kMemos[1]) +
                          "\x1a" + formatRecord({1, 1, 50, 50, "1after the end"});
    install.writeFile(install.dataFile(), damaged);
    ASSERT_NO_FATAL_FAILURE(startProgram());
    auto box = messageBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(x.waitForWindow(QStringLiteral("^first$")));
    EXPECT_TRUE(x.waitForWindow(QStringLiteral("^second$")));
    x.screenshot(QStringLiteral(TACKLET_SHOTS "/damaged-file-message.png"));
    ASSERT_TRUE(x.waitForFocus(*box));
    x.key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return x.findWindows(QStringLiteral("^Tacklet$")).size() == 1; }));
    QStringList copies =
        QDir(install.memoDir()).entryList({QStringLiteral("tacklet.dat.damaged-*")});
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(install.readFile(install.memoPath(copies[0])), damaged);
    program.signal(SIGTERM);
    ASSERT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(savedMemos().size(), 2u);
    EXPECT_EQ(install.readFile(install.memoPath(copies[0])), damaged);
}

TEST_F(RobustE2e, ADataFileThatCannotBeReadIsLeftAlone) {
    QDir(install.memoDir()).mkdir(QStringLiteral("tacklet.dat"));
    install.writeFile(install.memoPath(QStringLiteral("tacklet.dat/inside")), "kept");
    ASSERT_NO_FATAL_FAILURE(startProgram());
    auto box = messageBox();
    ASSERT_TRUE(box);
    ASSERT_TRUE(x.waitForFocus(*box));
    x.key(QStringLiteral("Return"));
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(install.readFile(install.memoPath(QStringLiteral("tacklet.dat/inside"))), "kept");
    EXPECT_TRUE(program.errorOutput().contains(QStringLiteral("を保存できませんでした: ")));
}

// Saved by themselves, soon: how soon is reported, not held to a time a loaded machine can miss.
TEST_F(RobustE2e, EditsAndDragsAreSavedWithoutBeingAsked) {
    x.prepareToType(QStringLiteral("追記"));
    install.writeFile(install.dataFile(), formatDataFile(kMemos));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    auto first = x.waitForWindow(QStringLiteral("^first$"));
    ASSERT_TRUE(first);

    x.drag(x.geometry(*first).center(), x.geometry(*first).center() + QPoint(40, 30));
    const QDateTime released = QDateTime::currentDateTime();
    ASSERT_TRUE(waitUntil([&] { return x.geometry(*first).topLeft() == QPoint(140, 130); }));
    EXPECT_TRUE(waitUntil([&] {
        for (const auto& r : savedMemos()) {
            if (r.text == "1first" && r.left == 140 && r.top == 130)
                return true;
        }
        return false;
    }));
    RecordProperty("drag_saved_after_ms", static_cast<int>(writtenAfter(released)));

    x.doubleClick(x.geometry(*first).center());
    auto editor = x.waitForWindow(QStringLiteral("^メモの編集$"));
    ASSERT_TRUE(editor);
    ASSERT_TRUE(x.waitForFocus(*editor));
    x.key(QStringLiteral("ctrl+End"));
    x.type(QStringLiteral(" 追記"));
    x.key(QStringLiteral("alt+o"));
    const QDateTime confirmed = QDateTime::currentDateTime();
    ASSERT_TRUE(waitUntil([&] { return x.findWindows(QStringLiteral("^メモの編集$")).isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] {
        for (const auto& r : savedMemos()) {
            if (r.text == "1first 追記")
                return true;
        }
        return false;
    }));
    RecordProperty("edit_saved_after_ms", static_cast<int>(writtenAfter(confirmed)));
    // The backup still holds the memos as this run found them.
    EXPECT_EQ(install.readFile(install.backupFile()), formatDataFile(kMemos));
}

TEST_F(RobustE2e, EveryStandardCommandOfTheIconsMenu) {
    install.writeFile(install.dataFile(), formatDataFile(kMemos));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^first$")));
    auto menu = [&](const char* key) { ASSERT_TRUE(chooseFromMenu(QString::fromLatin1(key))); };
    // Restore and maximize open the icon: a new memo each, cancelled here.
    for (const char* key : {"r", "x", "e"}) {
        ASSERT_NO_FATAL_FAILURE(menu(key));
        auto editor = x.waitForWindow(QStringLiteral("^メモの編集$"));
        ASSERT_TRUE(editor) << key;
        ASSERT_TRUE(x.waitForFocus(*editor)) << key;
        x.key(QStringLiteral("Escape"));          // does nothing
        x.key(QStringLiteral("Tab Tab Return"));  // cancel
        ASSERT_TRUE(waitUntil([&] {
            return x.findWindows(QStringLiteral("^メモの編集$")).isEmpty();
        })) << key;
    }
    // Move: the icon follows the arrow keys until Return.
    QPoint before = x.geometry(icon).topLeft();
    ASSERT_NO_FATAL_FAILURE(menu("m"));
    x.key(QStringLiteral("Right Right Up Return"));
    ASSERT_TRUE(waitUntil([&] { return x.geometry(icon).topLeft() == before + QPoint(16, -8); }))
        << x.geometry(icon).x() << "," << x.geometry(icon).y();
    // Save. The file is taken away, not emptied: an emptied file is another program's version
    // of the memos, which the program follows.
    QFile::remove(install.dataFile());
    ASSERT_NO_FATAL_FAILURE(menu("v"));
    ASSERT_TRUE(waitUntil([&] { return savedMemos().size() == 2; }));
    // Close saves and ends the program.
    QFile::remove(install.dataFile());
    ASSERT_NO_FATAL_FAILURE(menu("c"));
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(savedMemos().size(), 2u);
}

}  // namespace
}  // namespace tacklet::e2e
