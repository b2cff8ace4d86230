// The real program's command line, started as from a shell: what each command line prints,
// where, in which language, and how it exits, with no copy running or no display; and that none
// of them leaves a lock, a socket or a window behind. (Only Wayland: desktop_e2e_test.cpp.)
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

// What the start finds in its environment about the X display. The switch in the test below turns
// each value into changes to the variables, and leaves them as the install made them for
// Installed.
enum class Display { Installed, None, Unreachable };

// One row of the table below: a command line, its surroundings, and what must come back.
struct LineCase {
    const char* name;
    const char* lang;  // the value of LANG
    QStringList args;
    Display display;
    // In the rows below, 0 is a command line that was answered, 1 a start without a usable
    // display, 2 a command line that is refused, and 3 a command for a running copy when there is
    // none.
    int exitCode;
    // The pattern is searched for, not matched whole, so a row sets its own limits: "^使い方:
    // tacklet" lets anything follow, while "^$" lets no text through.
    const char* out;  // a regular expression for all of standard output
    const char* err;  // one for all of standard error
};

// GoogleTest finds this by the argument's type and uses it to show the parameter. Without it, a
// failure would list the bytes of the struct instead of the row's name.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

// One line on standard error that begins as the program's own.
constexpr const char* kOneLine = "^tacklet: [^\\n]*\\n$";

class CommandLineE2e : public ProgramTest, public ::testing::WithParamInterface<LineCase> {};

// Runs once for each row. The checks are EXPECT, not ASSERT, so that one run shows a wrong exit
// code together with the output that explains it.
TEST_P(CommandLineE2e, PrintsAndExitsAsAShellExpects) {
    const LineCase& c = GetParam();
    QProcessEnvironment env = install.environment(x);
    env.insert(QStringLiteral("LANG"), QLatin1String(c.lang));
    switch (c.display) {
        case Display::Installed:
            break;
        case Display::None:
            // QT_QPA_PLATFORM goes along with DISPLAY, since Qt takes its platform from that
            // variable, and the start would otherwise still be told which one to use.
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            break;
        // DISPLAY is set here, unlike in None, so the start gets past a check for a missing
        // variable and fails on connecting. The expected message then names this display.
        case Display::Unreachable:
            // A display number no X server has.
            env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":987654"));
            break;
    }
    // Taken before the start and compared at the end, so that a window already on the display does
    // not count as one left behind.
    const QStringList before = x.programWindows();
    CommandResult r = tacklet(c.args, env);
    EXPECT_EQ(r.exitCode, c.exitCode);
    // The patterns hold Japanese text, hence fromUtf8. Without the multiline option, ^ is the
    // start of the whole output and not of each line, so a stray line printed first fails the
    // match.
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.out)).match(r.out).hasMatch())
        << r.out.toStdString();
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.err)).match(r.err).hasMatch())
        << r.err.toStdString();
    // Nothing left behind: no lock, no socket, no window.
    EXPECT_FALSE(QFileInfo::exists(install.lockPath()));
    EXPECT_FALSE(QFileInfo::exists(install.socketPath()));
    EXPECT_EQ(x.programWindows(), before);
}

// The rows pair languages with displays on purpose. Help, the version and a command with nothing
// running must give their usual result without a display too: HideWithNothingRunning expects 3,
// not the 1 of a missing display. The C locale gets the Japanese text. The function at the end
// names each test after its row, so the names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineE2e,
    ::testing::Values(
        LineCase{"HelpInJapanese",
                 "ja_JP.UTF-8",
                 {QStringLiteral("--help")},
                 Display::Installed,
                 0,
                 "^使い方: tacklet \\[オプション\\]\\n(.|\\n)*--toggle(.|\\n)*man tacklet",
                 "^$"},
        LineCase{"HelpInTheCLocale",
                 "C",
                 {QStringLiteral("-h")},
                 Display::None,
                 0,
                 "^使い方: tacklet",
                 "^$"},
        LineCase{
            "UnknownOptionInJapanese",
            "ja_JP.UTF-8",
            {QStringLiteral("--bogus")},
            Display::Installed,
            2,
            "^$",
            "^tacklet: '--bogus' というオプションはありません。使い方: tacklet \\[[^\\n]*\\]\\n$"},
        LineCase{"NoDisplayInJapanese",
                 "ja_JP.UTF-8",
                 {},
                 Display::None,
                 1,
                 "^$",
                 "^tacklet: [^\\n]*DISPLAY が設定されていません[^\\n]*XWayland のある "
                 "Wayland[^\\n]*\\n$"},
        LineCase{"NotRunningInJapanese",
                 "ja_JP.UTF-8",
                 {QStringLiteral("--quit")},
                 Display::Installed,
                 3,
                 "^$",
                 "^tacklet: Tacklet は動いていません\\n$"},
        LineCase{"Help",
                 "en_US.UTF-8",
                 {QStringLiteral("--help")},
                 Display::Installed,
                 0,
                 "^Usage: tacklet \\[OPTION\\]\\n(.|\\n)*--toggle(.|\\n)*shown at the next start",
                 "^$"},
        LineCase{"HelpWithoutADisplay",
                 "en_US.UTF-8",
                 {QStringLiteral("-h")},
                 Display::None,
                 0,
                 "^Usage: tacklet",
                 "^$"},
        LineCase{"Version",
                 "en_US.UTF-8",
                 {QStringLiteral("--version")},
                 Display::None,
                 0,
                 "^tacklet \\d+\\.\\d+\\.\\d+\\n$",
                 "^$"},
        LineCase{"UnknownOption",
                 "en_US.UTF-8",
                 {QStringLiteral("--bogus")},
                 Display::Installed,
                 2,
                 "^$",
                 "^tacklet: unknown option '--bogus'; usage: tacklet \\[[^\\n]*\\]\\n$"},
        LineCase{"TwoCommands",
                 "en_US.UTF-8",
                 {QStringLiteral("--save"), QStringLiteral("--quit")},
                 Display::Installed,
                 2,
                 "^$",
                 kOneLine},
        LineCase{"ATextAMemoCannotHold",
                 "en_US.UTF-8",
                 {QStringLiteral("--new"), QStringLiteral("a\u0007b")},
                 Display::Installed,
                 2,
                 "^$",
                 "^tacklet: --new: [^\\n]*U\\+0007[^\\n]*\\n$"},
        LineCase{
            "NoDisplay",
            "en_US.UTF-8",
            {},
            Display::None,
            1,
            "^$",
            "^tacklet: [^\\n]*DISPLAY is not set[^\\n]*an X session, or Wayland with XWayland\\n$"},
        LineCase{"NoDisplayForANewMemo",
                 "en_US.UTF-8",
                 {QStringLiteral("--new"), QStringLiteral("x")},
                 Display::None,
                 1,
                 "^$",
                 kOneLine},
        LineCase{"AnXServerThatIsNotThere",
                 "en_US.UTF-8",
                 {},
                 Display::Unreachable,
                 1,
                 "^$",
                 "^tacklet: cannot connect to the X display :987654\\n$"},
        LineCase{"ToggleWithNothingRunning",
                 "en_US.UTF-8",
                 {QStringLiteral("--toggle")},
                 Display::Installed,
                 3,
                 "^$",
                 "^tacklet: Tacklet is not running\\n$"},
        LineCase{"HideWithNothingRunning",
                 "en_US.UTF-8",
                 {QStringLiteral("--hide-all")},
                 Display::None,
                 3,
                 "^$",
                 "^tacklet: Tacklet is not running\\n$"},
        LineCase{"SaveWithNothingRunning",
                 "en_US.UTF-8",
                 {QStringLiteral("--save")},
                 Display::Installed,
                 3,
                 "^$",
                 "^tacklet: Tacklet is not running\\n$"},
        LineCase{"QuitWithNothingRunning",
                 "en_US.UTF-8",
                 {QStringLiteral("--quit")},
                 Display::Installed,
                 3,
                 "^$",
                 "^tacklet: Tacklet is not running\\n$"}),
    [](const auto& info) { return std::string(info.param.name); });

// Choosing where the files go makes nothing: a folder comes with the first file written into it.
class FileFoldersE2e : public ProgramTest {};

TEST_F(FileFoldersE2e, AStartThatWritesNoFileMakesNoFolder) {
    // A new user's: a home with nothing in it, and no variable naming another place.
    QProcessEnvironment env = install.environment(x);
    // With these gone, the program has to fall back on folders below the home, which is the place
    // the test looks at.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
        env.remove(QLatin1String(name));
    }
    const QDir home(install.path(QStringLiteral("home")));
    // Each of these starts ends before it has anything to save, either for want of a running copy
    // or for want of a display.
    struct Case {
        const char* name;
        QStringList args;
        bool display;
        int exitCode;
    } cases[] = {
        {"a command with nothing running", {QStringLiteral("--save")}, true, 3},
        {"a start without a display", {}, false, 1},
        {"a new memo without a display", {QStringLiteral("--new"), QStringLiteral("x")}, false, 1},
    };
    // The cases share one home that is not emptied between them, so a folder made by the first is
    // reported for the later ones as well. The first name reported is the one to look at.
    for (const Case& c : cases) {
        // A fresh copy for each case, so that taking the display away from one does not take it
        // from the next.
        QProcessEnvironment start = env;
        if (!c.display) {
            start.remove(QStringLiteral("DISPLAY"));
            start.remove(QStringLiteral("QT_QPA_PLATFORM"));
        }
        const CommandResult r = tacklet(c.args, start);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err.toStdString();
        // Hidden is needed because the default folders, .config and .local, begin with a dot. The
        // top level is enough: a folder made deeper down shows here by its first part.
        const QStringList made =
            home.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(made.isEmpty()) << c.name << ": " << made.join(QLatin1Char(' ')).toStdString();
    }
}

// Starts and ends the program with relative folders in its environment, then looks at where its
// files went.
TEST_F(FileFoldersE2e, RelativeUserDirectoriesAreIgnored) {
    // The XDG rules: a relative path is not to be used; below the folder the program was
    // started in, the files would move with it.
    QProcessEnvironment env = install.environment(x);
    // All three values lie below the same "rel", so a single check for that folder covers them
    // all.
    env.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("rel"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("rel/cfg"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), QStringLiteral("rel/state"));
    ASSERT_NO_FATAL_FAILURE(startProgram(env));
    // Given the same environment as the running copy, so that both starts work out their folders
    // alike.
    const CommandResult quit = tacklet({QStringLiteral("--quit")}, env);
    EXPECT_EQ(quit.exitCode, 0) << quit.err.toStdString();
    // The files are looked at only after the exit, when the program can no longer write any.
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_FALSE(QFileInfo::exists(install.path(QStringLiteral("rel"))));
    // The defaults of the XDG rules, used in place of the ignored values: .local/share for data
    // and .config for settings.
    EXPECT_TRUE(
        QFileInfo::exists(install.path(QStringLiteral("home/.local/share/tacklet/tacklet.dat"))));
    EXPECT_TRUE(
        QFileInfo::exists(install.path(QStringLiteral("home/.config/tacklet/tacklet.ini"))));
}

class NewTextE2e : public ProgramTest {};

// The same 200 characters are refused or taken depending on the data file present: 200 x 2 = 400
// with the classic file, 200 x 1 = 200 with a new one. The order matters, since the classic file
// must be removed before the second start.
TEST_F(NewTextE2e, CountsAsTheDialogOfTheDataFileDoes) {
    const QString japanese(200, QChar(0x3042));
    // A classic file counts a Japanese character 2: 400 is more than a memo holds.
    install.writeFile(install.dataFile(),
                      formatDataFile(std::vector<MemoRecord>{{10, 10, 60, 30, "1a"}}));
    CommandResult refused = tacklet({QStringLiteral("--new"), japanese});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("の長さは 400 です")))
        << refused.err.toStdString();
    // A file made anew is UTF-8, where each counts 1, as in its dialog.
    ASSERT_TRUE(QFile::remove(install.dataFile()));
    // Not run through tacklet() as above: this start stays up with its dialog open while the test
    // goes on.
    ASSERT_TRUE(program.startWith({QStringLiteral("--new"), japanese}));
    auto dialog = x.waitForWindow(QStringLiteral("^メモの編集$"));
    ASSERT_TRUE(dialog);
    // The key press below names no window and goes to whichever has the focus, so it would be lost
    // if sent before the dialog has it.
    ASSERT_TRUE(x.waitForFocus(*dialog));
    x.key(QStringLiteral("alt+o"));
    EXPECT_TRUE(waitUntil([&] {
        const std::vector<MemoRecord> saved = savedMemos();
        // A record's text is a digit followed by the memo's own words, as in "1a" above, so the
        // 200 characters come back behind a "1".
        return saved.size() == 1 && saved[0].text == "1" + japanese.toStdString();
    }));
}

class AutostartE2e : public ProgramTest {};

// Takes the entry through its whole life: made, checked as a file and as a desktop entry, removed,
// and removed once more.
TEST_F(AutostartE2e, OnWritesAValidEntryForThisCopyAndOffRemovesIt) {
    const QString entry = install.path(QStringLiteral("config/autostart/tacklet.desktop"));
    QProcessEnvironment env = install.environment(x);
    // Neither on nor off needs a display, so both must work without one.
    env.remove(QStringLiteral("DISPLAY"));
    CommandResult on = tacklet({QStringLiteral("--autostart"), QStringLiteral("on")}, env);
    EXPECT_EQ(on.exitCode, 0);
    EXPECT_EQ(on.out, QStringLiteral("tacklet: これからはログイン時に Tacklet を起動します: ") +
                          entry + QStringLiteral(" を作りました\n"));
    EXPECT_EQ(on.err, QString());
    ASSERT_TRUE(QFile::exists(entry));
    struct stat st {};
    ASSERT_EQ(::stat(entry.toLocal8Bit().constData(), &st), 0);
    // The mask drops the file type bits from st_mode. What is left must be reading and writing for
    // the owner and nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // It starts this copy, whose memos live beside it.
    const std::string text = install.readFile(QStringLiteral("config/autostart/tacklet.desktop"));
    // The line breaks on both sides make this the whole line: an Exec with an argument after the
    // path would not be found.
    EXPECT_NE(text.find("\nExec=" + install.path(QStringLiteral("tacklet")).toStdString() + "\n"),
              std::string::npos)
        << text;
    CommandResult valid = x.run(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(valid.exitCode, 0) << valid.out.toStdString();
    // The validator can print warnings and still exit with 0, so its output has to be empty as
    // well.
    EXPECT_EQ(valid.out, QString()) << valid.out.toStdString();

    // The value is joined with "=" here and given as a separate argument elsewhere in this test,
    // so both spellings are covered.
    CommandResult off = tacklet({QStringLiteral("--autostart=off")}, env);
    EXPECT_EQ(off.exitCode, 0);
    EXPECT_EQ(off.out,
              QStringLiteral("tacklet: ログイン時に Tacklet を起動しないようにしました: ") + entry +
                  QStringLiteral(" を削除しました\n"));
    EXPECT_FALSE(QFile::exists(entry));
    // Switching off what is already off is no error: it exits with 0 and reports the state instead
    // of a removal.
    CommandResult again = tacklet({QStringLiteral("--autostart"), QStringLiteral("off")}, env);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.out.contains(QStringLiteral("ログイン時に Tacklet は起動しません")));
}

}  // namespace
}  // namespace tacklet::e2e
