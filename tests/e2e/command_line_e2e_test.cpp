// The real program's command line, started as from a shell: what each command line prints,
// where, and how it exits, with no copy running or no display; and that none of
// them leaves a lock, a socket or a window behind. (Only Wayland: desktop_e2e_test.cpp.)
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

#include <ostream>

#include "harness.h"

namespace tacklet::e2e {
namespace {

enum class Display { Installed, None, Unreachable };

struct LineCase {
    const char* name;
    QStringList args;
    Display display;
    int exitCode;
    const char* out;  // a regular expression for all of standard output
    const char* err;  // one for all of standard error
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

// One line on standard error that begins as the program's own.
constexpr const char* kOneLine = "^tacklet: [^\\n]*\\n$";

class CommandLineE2e : public ProgramTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(CommandLineE2e, PrintsAndExitsAsAShellExpects) {
    const LineCase& c = GetParam();
    QProcessEnvironment env = install.environment(x);
    switch (c.display) {
        case Display::Installed:
            break;
        case Display::None:
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            break;
        case Display::Unreachable:
            // A display number no X server has.
            env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":987654"));
            break;
    }
    const QStringList before = x.programWindows();
    CommandResult r = tacklet(c.args, env);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.out)).match(r.out).hasMatch())
        << r.out.toStdString();
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.err)).match(r.err).hasMatch())
        << r.err.toStdString();
    // Nothing left behind: no lock, no socket, no window.
    EXPECT_FALSE(QFileInfo::exists(install.lockPath()));
    EXPECT_FALSE(QFileInfo::exists(install.socketPath()));
    EXPECT_EQ(x.programWindows(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineE2e,
    ::testing::Values(
        LineCase{"Help",
                 {QStringLiteral("--help")},
                 Display::Installed,
                 0,
                 "^Usage: tacklet \\[OPTION\\]\\n(.|\\n)*--toggle(.|\\n)*shown at the next start",
                 "^$"},
        LineCase{"HelpWithoutADisplay",
                 {QStringLiteral("-h")},
                 Display::None,
                 0,
                 "^Usage: tacklet",
                 "^$"},
        LineCase{"Version",
                 {QStringLiteral("--version")},
                 Display::None,
                 0,
                 "^tacklet \\d+\\.\\d+\\.\\d+\\n$",
                 "^$"},
        LineCase{"UnknownOption",
                 {QStringLiteral("--bogus")},
                 Display::Installed,
                 2,
                 "^$",
                 "^tacklet: unknown option '--bogus'; usage: tacklet \\[[^\\n]*\\]\\n$"},
        LineCase{"TwoCommands",
                 {QStringLiteral("--save"), QStringLiteral("--quit")},
                 Display::Installed,
                 2,
                 "^$",
                 kOneLine},
        LineCase{"ATextAMemoCannotHold",
                 {QStringLiteral("--new"), QStringLiteral("😀")},
                 Display::Installed,
                 2,
                 "^$",
                 "^tacklet: --new: [^\\n]*U\\+1F600[^\\n]*\\n$"},
        LineCase{
            "NoDisplay", {}, Display::None, 1, "^$", "^tacklet: [^\\n]*DISPLAY is not set\\n$"},
        LineCase{"NoDisplayForANewMemo",
                 {QStringLiteral("--new"), QStringLiteral("x")},
                 Display::None,
                 1,
                 "^$",
                 kOneLine},
        LineCase{"AnXServerThatIsNotThere",
                 {},
                 Display::Unreachable,
                 1,
                 "^$",
                 "^tacklet: cannot connect to the X display :987654\\n$"},
        LineCase{"ToggleWithNothingRunning",
                 {QStringLiteral("--toggle")},
                 Display::Installed,
                 3,
                 "^$",
                 "^tacklet: Tacklet is not running\\n$"},
        LineCase{"HideWithNothingRunning",
                 {QStringLiteral("--hide-all")},
                 Display::None,
                 3,
                 "^$",
                 "^tacklet: Tacklet is not running\\n$"},
        LineCase{"SaveWithNothingRunning",
                 {QStringLiteral("--save")},
                 Display::Installed,
                 3,
                 "^$",
                 "^tacklet: Tacklet is not running\\n$"},
        LineCase{"QuitWithNothingRunning",
                 {QStringLiteral("--quit")},
                 Display::Installed,
                 3,
                 "^$",
                 "^tacklet: Tacklet is not running\\n$"}),
    [](const auto& info) { return std::string(info.param.name); });

class AutostartE2e : public ProgramTest {};

TEST_F(AutostartE2e, OnWritesAValidEntryForThisCopyAndOffRemovesIt) {
    const QString entry = install.path(QStringLiteral("config/autostart/tacklet.desktop"));
    QProcessEnvironment env = install.environment(x);
    env.remove(QStringLiteral("DISPLAY"));
    CommandResult on = tacklet({QStringLiteral("--autostart"), QStringLiteral("on")}, env);
    EXPECT_EQ(on.exitCode, 0);
    EXPECT_EQ(on.out, QStringLiteral("tacklet: Tacklet starts at login from now on: wrote ") +
                          entry + QStringLiteral("\n"));
    EXPECT_EQ(on.err, QString());
    ASSERT_TRUE(QFile::exists(entry));
    struct stat st {};
    ASSERT_EQ(::stat(entry.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // It starts this copy, whose memos live beside it.
    const std::string text = install.readFile(QStringLiteral("config/autostart/tacklet.desktop"));
    EXPECT_NE(text.find("\nExec=" + install.path(QStringLiteral("tacklet")).toStdString() + "\n"),
              std::string::npos)
        << text;
    CommandResult valid = x.run(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(valid.exitCode, 0) << valid.out.toStdString();
    EXPECT_EQ(valid.out, QString()) << valid.out.toStdString();

    CommandResult off = tacklet({QStringLiteral("--autostart=off")}, env);
    EXPECT_EQ(off.exitCode, 0);
    EXPECT_EQ(off.out, QStringLiteral("tacklet: Tacklet no longer starts at login: removed ") +
                           entry + QStringLiteral("\n"));
    EXPECT_FALSE(QFile::exists(entry));
    CommandResult again = tacklet({QStringLiteral("--autostart"), QStringLiteral("off")}, env);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.out.contains(QStringLiteral("does not start at login")));
}

}  // namespace
}  // namespace tacklet::e2e
