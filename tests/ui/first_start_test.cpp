// A first start explains itself: the icon says what its clicks do, and the very first start (no
// data file and no settings file yet) shows that once. A settings file at its old place is
// moved to the program's folder without a word on the screen.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLabel>

#include <functional>
#include <string_view>

#include "core/res/string_table.h"
#include "core/store/data_file.h"
#include "ui/app/desktop_icon.h"
#include "ui/app/main_window.h"
#include "ui/memo/memo_desk.h"
#include "ui/platform/translation.h"
#include "ui/platform/window_system.h"
#include "ui_helpers.h"

namespace tacklet {
namespace {

using testing::MessageBoxAnswer;
using testing::optionsBelow;
using testing::readFile;
using testing::startAndWaitForMemos;
using testing::writeFile;

// Each row is a start of its own in a new directory that holds at most one file. Any such file,
// even an empty one, is enough to make the start not the first.
TEST(FirstStart, OnlyTheVeryFirstStartShowsTheIconsHint) {
    struct Case {
        const char* name;
        const char* file;  // below the directory of the program and its user's files, or nothing
        std::string bytes;
        bool hint;
    } cases[] = {
        {"nothing yet", nullptr, "", true},
        {"memos", "share/tacklet/tacklet.dat",
         formatDataFile(std::vector<MemoRecord>{{10, 10, 100, 40, "1memo"}}), false},
        {"a data file without memos", "share/tacklet/tacklet.dat", "", false},
        {"a copy kept with its memos", "tacklet.dat", "", false},
        {"settings", "config/tacklet/tacklet.ini", "[Tacklet]\r\nAlignPos=1014\r\n", false},
        {"settings at their old place", "config/tacklet.ini", "[Tacklet]\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        if (c.file != nullptr) {
            const QString file = dir.filePath(QLatin1String(c.file));
            QDir().mkpath(QFileInfo(file).path());
            writeFile(file, c.bytes);
        }
        WindowSystem windowSystem;
        Settings settings;
        // The same directory serves as the place of the program and of the user's files, so
        // "tacklet.dat" without a folder lies beside the program.
        MainWindow window(windowSystem, settings, optionsBelow(dir.path(), dir.path()));
        // In place before the start, so that a box shown while starting is caught and fails the
        // row instead of blocking it.
        MessageBoxAnswer noBox(QMessageBox::Ok);
        ASSERT_TRUE(startAndWaitForMemos(window));
        EXPECT_FALSE(noBox.seen()) << noBox.text().toStdString();
        DesktopIcon* icon = window.desktopIcon();
        ASSERT_NE(icon, nullptr);
        // Every start: the icon says what its clicks do when the pointer rests on it.
        EXPECT_EQ(icon->toolTip(), interfaceString(IDS_DESKTOP_ICON_TIP));
        // The comparison above takes both sides from the string table and would not notice a wrong
        // text in it. This one pins a line of the Japanese wording.
        EXPECT_TRUE(icon->toolTip().contains(QStringLiteral("ダブルクリック: 新しいメモ")));
        EXPECT_EQ(window.session().firstStart(), c.hint);
        // The first start: the same, without the pointer there.
        QWidget* hint = icon->hint();
        // Both ways are checked: a missing hint on the first start and a needless one on a later
        // start. A failed assertion leaves the whole test, so the rows after it do not run.
        ASSERT_EQ(hint != nullptr, c.hint);
        if (hint != nullptr) {
            auto* label = qobject_cast<QLabel*>(hint);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), icon->toolTip());
            // Above the icon, on the screen.
            EXPECT_LE(hint->geometry().bottom(), icon->geometry().top());
            // contains() asks for the whole rectangle, so a hint that is partly off the screen
            // fails.
            EXPECT_TRUE(icon->screen()->geometry().contains(hint->geometry()));
        }
    }
}

TEST(FirstStart, TheHintGoesOnceTheIconOrTheHintIsClicked) {
    // Each click gets its own directory, because the hint needs a start that finds no files from
    // an earlier run.
    for (bool onTheIcon : {true, false}) {
        SCOPED_TRACE(onTheIcon ? "the icon" : "the hint");
        QTemporaryDir dir;
        WindowSystem windowSystem;
        Settings settings;
        MainWindow window(windowSystem, settings, optionsBelow(dir.path(), dir.path()));
        ASSERT_TRUE(startAndWaitForMemos(window));
        DesktopIcon* icon = window.desktopIcon();
        ASSERT_NE(icon->hint(), nullptr);
        // The click is delivered before mouseClick() returns, so the hint has to be gone at the
        // very next line. It is asked for anew there, since the old pointer may no longer be
        // valid.
        QTest::mouseClick(onTheIcon ? static_cast<QWidget*>(icon) : icon->hint(), Qt::LeftButton);
        EXPECT_EQ(icon->hint(), nullptr);
    }
}

TEST(FirstStart, TheIconSpeaksTheInterfacesLanguage) {
    // The language has to be set before the window is made. It is put back before the text is
    // checked, so the tip must have kept the language of its start, and later tests find Japanese
    // again.
    useLanguage("en");
    QTemporaryDir dir;
    WindowSystem windowSystem;
    Settings settings;
    MainWindow window(windowSystem, settings, optionsBelow(dir.path(), dir.path()));
    ASSERT_TRUE(startAndWaitForMemos(window));
    useLanguage("ja");
    EXPECT_EQ(window.desktopIcon()->toolTip().toStdString(),
              "Tacklet\nDouble-click: new memo\nClick: menu\nDrag: move");
    ASSERT_NE(window.desktopIcon()->hint(), nullptr);
}

TEST(SettingsFile, OneAtItsOldPlaceIsMovedWhereItCanBeAndTheOneThatStaysIsUsed) {
    // AlignPos differs from the one in the current file, which shows which of the two was read.
    // The comment and the foreign section are there to see whether a save keeps what is not the
    // program's own.
    const std::string old =
        "; mine\r\n[Tacklet]\r\nAlignPos=1015\r\nDestroyCheck=0\r\n[Elsewhere]\r\nkeep=1\r\n";
    const std::string current = "[Tacklet]\r\nAlignPos=1014\r\n";
    enum class Used { Old, New, None };
    struct Case {
        const char* name;
        // Puts what the user had below the configuration directory.
        std::function<void(const QDir& config)> before;
        Used used;         // whose settings the run reads
        const char* path;  // the settings file of the run, below the configuration directory
    } cases[] = {
        {"moved",
         [&](const QDir& config) {
             writeFile(config.filePath(QStringLiteral("tacklet.ini")), old);
         },
         Used::Old, "tacklet/tacklet.ini"},
        {"one at each place: the new one is used",
         [&](const QDir& config) {
             writeFile(config.filePath(QStringLiteral("tacklet.ini")), old);
             config.mkdir(QStringLiteral("tacklet"));
             writeFile(config.filePath(QStringLiteral("tacklet/tacklet.ini")), current);
         },
         Used::New, "tacklet/tacklet.ini"},
        {"not moved: a file where its folder would be",
         [&](const QDir& config) {
             writeFile(config.filePath(QStringLiteral("tacklet.ini")), old);
             // A plain file with the folder's name keeps the folder from being created. Unlike a
             // permission bit, this also works when the tests run as root.
             writeFile(config.filePath(QStringLiteral("tacklet")), "not a folder");
         },
         Used::Old, "tacklet.ini"},
        {"a folder at the old place: left alone",
         [&](const QDir& config) { config.mkdir(QStringLiteral("tacklet.ini")); }, Used::None,
         "tacklet/tacklet.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // The configuration directory has to exist first, because the steps of a row write
        // straight into it.
        QDir(dir.path()).mkpath(QStringLiteral("config"));
        const QDir config(dir.filePath(QStringLiteral("config")));
        c.before(config);
        WindowSystem windowSystem;
        Settings settings;
        MainWindow window(windowSystem, settings, optionsBelow(dir.path(), dir.path()));
        MessageBoxAnswer noBox(QMessageBox::Ok);
        ASSERT_TRUE(startAndWaitForMemos(window));
        EXPECT_FALSE(noBox.seen()) << noBox.text().toStdString();
        const QString used = config.filePath(QLatin1String(c.path));
        EXPECT_EQ(window.session().settingsFile().path(), used.toStdString());
        // The old file gives 1015 and the new one 1014. With neither, the value is that of an
        // untouched Settings, so the test does not depend on what the default is.
        const int align = c.used == Used::Old   ? 1015
                          : c.used == Used::New ? 1014
                                                : Settings().AlignPos.number();
        EXPECT_EQ(settings.AlignPos.number(), align);
        // Only the old file sets this to 0. The current file does not mention it, so 1 is expected
        // there as it is without any file.
        EXPECT_EQ(settings.DestroyCheck, c.used == Used::Old ? 0 : 1);
        // Saved where it is used, what else it holds kept.
        window.session().saveInBackground(SaveTrigger::Command);
        window.session().waitForSaves();
        const std::string saved = readFile(used);
        EXPECT_NE(saved.find("AlignPos=" + std::to_string(align)), std::string::npos) << saved;
        if (c.used == Used::Old) {
            // This key stands in a section that is not the program's, so it survives only if
            // saving keeps the rest of the file.
            EXPECT_NE(saved.find("keep=1"), std::string::npos) << saved;
        }
        // Only the first row ends with nothing at the old place. In the third the old file is
        // still the one in use, in the second it is left unused, and in the last it is the folder,
        // which exists() counts too. The string_view makes this a comparison of text, not of
        // pointers.
        const bool oldStays = c.used != Used::Old || std::string_view(c.path) == "tacklet.ini";
        EXPECT_EQ(QFileInfo::exists(config.filePath(QStringLiteral("tacklet.ini"))), oldStays);
    }
}

}  // namespace
}  // namespace tacklet
