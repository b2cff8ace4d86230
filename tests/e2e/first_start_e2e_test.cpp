// The real program's first start: the very first one (no data file, no settings file) says
// where memos come from, by the tray icon's message or the desktop icon's tooltip; later ones
// say nothing. And a settings file at its old place is moved with one line on the terminal.
#include <gtest/gtest.h>

#include <QFile>

#include <csignal>

#include "harness.h"

namespace tacklet::e2e {
namespace {

class FirstStartE2e : public ProgramTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstStartE2e, OnlyTheVeryFirstStartSaysWhereMemosComeFrom) {
    const bool tray = GetParam();
    if (tray) {
        // The icon is the tray's: no window of its own to wait for.
        ASSERT_TRUE(x.startTray());
        ASSERT_TRUE(program.start());
    } else {
        ASSERT_NO_FATAL_FAILURE(startProgram());
    }
    QStringList shown;
    ASSERT_TRUE(waitUntil([&] {
        shown = x.tooltips();
        return !shown.isEmpty();
    })) << "no hint";
    const QRect hint = x.geometry(shown.first());
    const QSize screen = XSession::screenSize();
    if (tray) {
        // The tray is at the top right: the message points there, not at a corner of its own.
        EXPECT_GT(hint.center().x(), screen.width() / 2) << hint.x();
        EXPECT_LT(hint.top(), screen.height() / 4) << hint.y();
    } else {
        // Just above the icon at the bottom left.
        EXPECT_LE(hint.bottom(), x.geometry(icon).top());
        EXPECT_LT(hint.left(), screen.width() / 2);
    }
    x.screenshot(QStringLiteral(TACKLET_SHOTS "/first-start-") +
                 (tray ? QStringLiteral("tray.png") : QStringLiteral("desktop-icon.png")));
    program.signal(SIGTERM);
    ASSERT_EQ(program.waitForExit(), 0);
    ASSERT_TRUE(QFile::exists(install.dataFile()));

    // The next start has the files: it says nothing. The desktop icon's hint would come before
    // the program takes commands, so once a command is answered it would be there.
    if (!tray) {
        ASSERT_NO_FATAL_FAILURE(startProgram());
        EXPECT_EQ(tacklet({QStringLiteral("--save")}).exitCode, 0);
        EXPECT_TRUE(x.tooltips().isEmpty());
        program.signal(SIGTERM);
        EXPECT_EQ(program.waitForExit(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Icons, FirstStartE2e, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "TrayIcon" : "DesktopIcon");
});

class SettingsMoveE2e : public ProgramTest {};

TEST_F(SettingsMoveE2e, ASettingsFileAtItsOldPlaceIsMovedWithOneLineAndUsed) {
    const std::string settings = "; mine\r\n[Tacklet]\r\nAlignPos=1015\r\nDestroyCheck=0\r\n";
    install.writeFile(QStringLiteral("config/tacklet.ini"), settings);
    QProcessEnvironment env = install.environment(x);
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    ASSERT_NO_FATAL_FAILURE(startProgram(env));
    // Moved as it was, before anything is saved; and no message on the screen.
    EXPECT_EQ(install.readFile(QStringLiteral("config/tacklet/tacklet.ini")), settings);
    EXPECT_FALSE(QFile::exists(install.path(QStringLiteral("config/tacklet.ini"))));
    EXPECT_EQ(tacklet({QStringLiteral("--save")}).exitCode, 0);
    EXPECT_EQ(x.programWindows(), QStringList{icon});
    program.signal(SIGTERM);
    ASSERT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(program.errorOutput(), QStringLiteral("tacklet: moved the settings file ") +
                                         install.path(QStringLiteral("config/tacklet.ini")) +
                                         QStringLiteral(" to ") + install.iniFile() +
                                         QStringLiteral("\n"));
    // The settings were read from there: written back as they were read, beside the comment.
    const std::string saved = install.readFile(QStringLiteral("config/tacklet/tacklet.ini"));
    EXPECT_NE(saved.find("; mine\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("AlignPos=1015"), std::string::npos) << saved;
    EXPECT_NE(saved.find("DestroyCheck=0"), std::string::npos) << saved;
}

}  // namespace
}  // namespace tacklet::e2e
