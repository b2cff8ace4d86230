/*
 * Drives the running program by mouse and keyboard through its edit dialog, its delete question,
 * the icon's menu and the switch of the data file to UTF-8. Each fixture prepares the data file,
 * or leaves it out, before it starts the program, which reads the file at its start. A test then
 * sends input, waits for the window that should appear or go, and only then sends the next keys,
 * because the program reacts in its own time. The outcome is checked twice: on the windows shown
 * and in the memos read back from the data file, in most tests after SIGTERM has ended the
 * program.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QFontDatabase>

#include <csignal>
#include <ostream>

#include "core/memo/fit.h"
#include "core/platform/memo_text_codec.h"
#include "core/store/data_file.h"
#include "harness.h"
#include "ui/memo/memo_fit.h"
#include "ui/platform/font_conversion.h"

namespace tacklet::e2e {
namespace {

// The size the program gives a memo fitted to `windowText` in the system font.
QSize fittedSize(const std::string& windowText) {
    MemoTextCodec codec;
    // The program's own fitting code with the system font gives the expected size, so the test
    // holds whatever fonts are installed.
    FontLineMeasurer measurer(toQFont(systemLogFont()), codec);
    auto size = fitSize(windowText, measurer);
    // With no fitting size the result is QSize(), which is -1 by -1: no window has that size, so
    // the comparison fails instead of passing by chance.
    return size ? QSize(size->width, size->height) : QSize();
}

class EditE2e : public ProgramTest {
  protected:
    void SetUp() override {
        // A fatal assertion inside a called function returns from that function only; the wrapper
        // makes this one stop as well.
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        // These are the characters beyond ASCII that the tests of this fixture type.
        x.prepareToType(QStringLiteral("メモ二行目"));
        // The first character of a stored text is the memo's colour and not part of its title:
        // "4delete me" is shown as "delete me". The two memos cover rows 100 to 159 and 300 to
        // 359, so neither hides the other's centre.
        install.writeFile(install.dataFile(),
                          formatDataFile(std::vector<MemoRecord>{{600, 100, 150, 60, "4delete me"},
                                                                 {600, 300, 150, 60, "3keep me"}}));
        ASSERT_NO_FATAL_FAILURE(startProgram());
        // With both memos on the screen here, a test can look one up later without waiting for it.
        ASSERT_TRUE(x.waitForWindow(QStringLiteral("^delete me$")));
        ASSERT_TRUE(x.waitForWindow(QStringLiteral("^keep me$")));
    }

    QPoint centreOf(const QString& window) { return x.geometry(window).center(); }

    // The edit dialog, once keys go to it.
    std::optional<QString> dialog() {
        auto found = x.waitForWindow(QStringLiteral("^メモの編集$"));
        // Empty both when no dialog comes and when it never gets the keyboard, so one assertion in
        // the caller covers the two.
        return found && x.waitForFocus(*found) ? found : std::nullopt;
    }
    bool dialogGone() {
        return waitUntil([&] { return x.findWindows(QStringLiteral("^メモの編集$")).isEmpty(); });
    }
};

// One memo goes through the whole path: made with colour 1, recoloured to 3, then saved. Meanwhile
// "delete me" is removed and "keep me" has to come through untouched.
TEST_F(EditE2e, NewMemoRecolourAndDelete) {
    // A new memo from the icon, typed with the keyboard.
    x.doubleClick(centreOf(icon));
    auto editor = dialog();
    ASSERT_TRUE(editor);
    x.type(QStringLiteral("Tacklet メモ"));
    // In the text box Return starts a new line and does not press OK. The break is stored as
    // "\r\n" and appears in the title as a space.
    x.key(QStringLiteral("Return"));
    x.type(QStringLiteral("二行目 line two"));
    x.screenshot(QStringLiteral(TACKLET_SHOTS "/edit-dialog.png"));
    x.key(QStringLiteral("alt+o"));
    ASSERT_TRUE(dialogGone());
    auto memo = x.waitForWindow(QStringLiteral("^Tacklet メモ 二行目 line two$"));
    ASSERT_TRUE(memo);
    const std::string typed = "1Tacklet メモ\r\n二行目 line two";
    // The window can be found by its title before it has its final size, so the size is polled.
    ASSERT_TRUE(waitUntil([&] { return x.geometry(*memo).size() == fittedSize(typed); }))
        << x.geometry(*memo).width() << "x" << x.geometry(*memo).height();
    // Taken once the memo is fitted. The record saved at the end is compared with it, so neither
    // the recolouring nor the second edit dialog may move or resize the memo.
    QRect placed = x.geometry(*memo);

    // Recoloured: the colour list comes after the three buttons.
    x.doubleClick(centreOf(*memo));
    ASSERT_TRUE(dialog());
    // The memo has to be seen gone first; otherwise the later wait for the same title could be met
    // by the window that was there before the edit.
    ASSERT_TRUE(waitUntil([&] {
        return x.findWindows(QStringLiteral("^Tacklet メモ 二行目 line two$")).isEmpty();
    })) << "the memo hides while it is edited";
    // From the text box the Tabs pass OK, Cancel and Delete and reach the colour list; two Downs
    // go from colour 1 to colour 3.
    x.key(QStringLiteral("Tab Tab Tab Tab Down Down"));
    x.key(QStringLiteral("Return"));
    ASSERT_TRUE(dialogGone());
    ASSERT_TRUE(x.waitForWindow(QStringLiteral("^Tacklet メモ 二行目 line two$")));
    x.screenshot(QStringLiteral(TACKLET_SHOTS "/edit-fitted-memo.png"));

    // Deleted, with the question answered.
    auto victim = x.findWindows(QStringLiteral("^delete me$")).value(0);
    x.doubleClick(centreOf(victim));
    ASSERT_TRUE(dialog());
    // Three Tabs from the text box reach Delete, and space presses it.
    x.key(QStringLiteral("Tab Tab Tab space"));
    auto question = x.waitForWindow(QStringLiteral("^メモ消去の確認$"));
    ASSERT_TRUE(question);
    // Return sent before the question has the keyboard could go to the edit dialog instead.
    ASSERT_TRUE(x.waitForFocus(*question));
    x.screenshot(QStringLiteral(TACKLET_SHOTS "/edit-delete-question.png"));
    x.key(QStringLiteral("Return"));
    ASSERT_TRUE(dialogGone());
    EXPECT_TRUE(waitUntil([&] { return x.findWindows(QStringLiteral("^delete me$")).isEmpty(); }));

    // The file is read after the program has exited, so no later save can change what is compared.
    program.signal(SIGTERM);
    ASSERT_EQ(program.waitForExit(), 0);
    auto saved = savedMemos();
    ASSERT_EQ(saved.size(), 2u);
    // The edited memo was shown last, so it is in front.
    MemoRecord edited = saved[0];
    // Only the leading colour differs: "1Tacklet..." has become "3Tacklet...".
    EXPECT_EQ(edited.text, "3" + typed.substr(1));
    EXPECT_EQ(QRect(edited.left, edited.top, edited.width, edited.height), placed);
    EXPECT_EQ(saved[1], (MemoRecord{600, 300, 150, 60, "3keep me"}));
}

// Both answers are tried on the same memo, Cancel first, since after OK there is none left to ask
// about.
TEST_F(EditE2e, AltF4OnAMemoAsksAsDeleteDoes) {
    auto memo = x.waitForWindow(QStringLiteral("^delete me$"));
    ASSERT_TRUE(memo);
    auto closeIt = [&] {
        // With --sync the call returns once the memo is the active window, so Alt+F4 is meant for
        // the memo and not for whatever was active before.
        x.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), *memo});
        x.key(QStringLiteral("alt+F4"));
        auto box = x.waitForWindow(QStringLiteral("^メモ消去の確認$"));
        return box && x.waitForFocus(*box) ? box : std::nullopt;
    };
    ASSERT_TRUE(closeIt());
    x.screenshot(QStringLiteral(TACKLET_SHOTS "/alt-f4-question.png"));
    x.key(QStringLiteral("Escape"));  // Cancel: the memo stays
    // The first question must be gone before the second try, or closeIt would find the old box and
    // take it for a new one.
    ASSERT_TRUE(
        waitUntil([&] { return x.findWindows(QStringLiteral("^メモ消去の確認$")).isEmpty(); }));
    EXPECT_FALSE(x.findWindows(QStringLiteral("^delete me$")).isEmpty());
    ASSERT_TRUE(closeIt());
    x.key(QStringLiteral("Return"));  // OK
    ASSERT_TRUE(waitUntil([&] { return x.findWindows(QStringLiteral("^delete me$")).isEmpty(); }));
    // The program is still running here: the deletion has to reach the file without an exit.
    // Polling allows for a save that comes a little after the window has gone.
    EXPECT_TRUE(waitUntil([&] {
        return savedMemos() == std::vector<MemoRecord>{{600, 300, 150, 60, "3keep me"}};
    }));
}

// A memo lost off the screen, found in the icon's menu with the keyboard, in Japanese.
struct ListCase {
    // Used in the test's name and in the names of its screenshots, so it must be unique and made
    // of letters and digits.
    const char* name;
    WindowManager windowManager;
};

// GoogleTest finds this by the argument's type and prints the name instead of the bytes of the
// struct.
void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.name;
}

// Starts the program in Japanese with a single stored memo whose place, 3000,2000, is off the
// screen, so that the icon's menu is the way to reach it.
class MemoListE2e : public ProgramTest, public ::testing::WithParamInterface<ListCase> {
  protected:
    // Without a panel: the desktop icon (fluxbox keeps its tray even then, and is left out).
    MemoListE2e() : ProgramTest(GetParam().windowManager, false) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        install.writeFile(
            install.dataFile(),
            formatDataFile(std::vector<MemoRecord>{{3000, 2000, 150, 60, "2lost\r\nmemo"}}));
        env = install.environment(x);
        env.insert(QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8"));
        ASSERT_NO_FATAL_FAILURE(startProgram(env));
    }

    // In this locale a search by name sees no letters beyond ASCII: the title as a window
    // manager reads it (_NET_WM_NAME).
    std::optional<QString> titled(const QString& title, bool whole = true) const {
        // Stays empty when the wait runs out, which is how the caller learns of a failure. With
        // whole set to false the start of the title is enough, as for a memo of several lines
        // known by its first.
        std::optional<QString> found;
        waitUntil([&] {
            for (const QString& w : x.programWindows()) {
                const QString name = x.textProperty(w, QStringLiteral("_NET_WM_NAME"));
                if (whole ? name == title : name.startsWith(title)) {
                    found = w;
                }
            }
            return found.has_value();
        });
        return found;
    }
    bool gone(const QString& window) const {
        // Goes by the window's id and not its title, so another window with the same title does
        // not matter.
        return waitUntil([&] { return !x.programWindows().contains(window); });
    }

    // Kept for the test, so that its shell command runs with the same environment and language as
    // the program.
    QProcessEnvironment env;
};

// The newly made memo takes number 1 in the list, so the lost one must answer to 2. Choosing it
// has to open its dialog, and confirming that has to leave the memo wholly on the screen, in the
// window and in the file.
TEST_P(MemoListE2e, AMemoChosenFromTheMenuComesIntoViewAndOpens) {
    const QString kDialog = QStringLiteral("メモの編集");
    // A memo made now: the newest, first in the list.
    ASSERT_EQ(tacklet({QStringLiteral("--new"), QStringLiteral("買い物\n牛乳")}, env).exitCode, 0);
    auto made = titled(kDialog);
    ASSERT_TRUE(made);
    ASSERT_TRUE(x.waitForFocus(*made));
    x.key(QStringLiteral("alt+o"));
    ASSERT_TRUE(gone(*made));

    // The menu is recognised as the window that is not in this list, so the list has to be taken
    // before the click that opens it.
    const QStringList before = x.programWindows();
    x.click(x.geometry(icon).center(), 3);
    std::optional<QString> menu;
    ASSERT_TRUE(waitUntil([&] {
        for (const QString& w : x.programWindows()) {
            if (!before.contains(w)) {
                menu = w;
            }
        }
        return menu.has_value();
    }));
    ASSERT_TRUE(x.waitForWindowManagerToCatchUp());
    const QString shots = QStringLiteral(TACKLET_SHOTS "/") + QLatin1String(GetParam().name);
    x.screenshot(shots + QStringLiteral("-menu-memo-list.png"));
    // Its number is its mnemonic.
    ASSERT_TRUE(waitUntil([&] {
        // The key is sent again if the menu is still open after five seconds, as one sent before
        // the menu listens is lost.
        x.key(QStringLiteral("2"));
        return waitUntil([&] { return !x.programWindows().contains(*menu); }, 5s);
    }));
    auto dialog = titled(kDialog);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(x.waitForFocus(*dialog));
    x.screenshot(shots + QStringLiteral("-memo-list-edit-dialog.png"));
    x.key(QStringLiteral("alt+o"));
    ASSERT_TRUE(gone(*dialog));
    auto lost = titled(QStringLiteral("lost"), false);
    ASSERT_TRUE(lost);
    const QRect screen(QPoint(0, 0), XSession::screenSize());
    // The whole rectangle must lie inside the screen; a memo that only partly shows does not pass.
    EXPECT_TRUE(waitUntil([&] { return screen.contains(x.geometry(*lost)); }))
        << x.geometry(*lost).x() << "," << x.geometry(*lost).y();
    // The new place must also be stored while the program runs. A file without the memo counts as
    // not yet saved, and the wait goes on.
    EXPECT_TRUE(waitUntil([&] {
        for (const MemoRecord& m : savedMemos()) {
            if (m.text == "2lost\r\nmemo") {
                return screen.contains(QRect(m.left, m.top, m.width, m.height));
            }
        }
        return false;
    }));
}

// Runs the test once for each window manager; the last argument ends each test's name with the
// manager's, as in ".../Openbox".
INSTANTIATE_TEST_SUITE_P(Managers, MemoListE2e,
                         ::testing::Values(ListCase{"Openbox", WindowManager::Openbox},
                                           ListCase{"Icewm", WindowManager::Icewm},
                                           ListCase{"Xfwm4", WindowManager::Xfwm4},
                                           ListCase{"Mutter", WindowManager::Mutter},
                                           ListCase{"Kwin", WindowManager::Kwin}),
                         [](const auto& info) { return std::string(info.param.name); });

// A user of the English interface types letters that code page 932 lacks.
class UnicodeE2e : public ProgramTest {
  protected:
    // The file is written in the old encoding before the start, so the program begins with memos
    // that cannot hold what the test will type.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        x.prepareToType(kTyped);
        install.writeFile(install.dataFile(), kClassic);
        QProcessEnvironment env = install.environment(x);
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        ASSERT_NO_FATAL_FAILURE(startProgram(env));
        ASSERT_TRUE(titled(QStringLiteral("日本")));
    }

    // The title as a window manager reads it (_NET_WM_NAME): in this locale a search by name
    // cannot see letters beyond ASCII.
    QString netTitle(const QString& window) const {
        return x.textProperty(window, QStringLiteral("_NET_WM_NAME"));
    }
    std::optional<QString> titled(const QString& title) const {
        std::optional<QString> found;
        waitUntil([&] {
            for (const QString& w : x.programWindows()) {
                if (netTitle(w) == title) {
                    found = w;
                }
            }
            return found.has_value();
        });
        return found;
    }

    // The question: titled as the icon, but not the icon.
    std::optional<QString> question() {
        std::optional<QString> found;
        waitUntil([&] {
            // Icon and question share the title "Tacklet", so the known id of the icon is what
            // tells them apart.
            for (const QString& w : x.findWindows(QStringLiteral("^Tacklet$"))) {
                if (w != icon) {
                    found = w;
                }
            }
            return found.has_value();
        });
        return found && x.waitForFocus(*found) ? found : std::nullopt;
    }

    const QString kTyped = QStringLiteral("Grüße café €5 naïve");
    // The exact bytes of the first file, kept to compare with the copy that the change to UTF-8
    // leaves behind.
    const std::string kClassic =
        formatDataFile(std::vector<MemoRecord>{{600, 300, 150, 60, "2日本"}});
};

// The question is answered No and then Yes in the same dialog. No must change nothing in the file
// and lose none of the text; Yes must save the memo and convert the file.
TEST_F(UnicodeE2e, TypedLettersStayAndTheMemosGoOverToUtf8WhenTheUserSaysSo) {
    x.doubleClick(x.geometry(icon).center());
    auto editor = x.waitForWindow(QStringLiteral("^Edit memo$"));
    ASSERT_TRUE(editor);
    ASSERT_TRUE(x.waitForFocus(*editor));
    x.type(kTyped);
    x.key(QStringLiteral("alt+o"));
    // No: back to the dialog, the text as typed.
    auto asked = question();
    ASSERT_TRUE(asked);
    x.screenshot(QStringLiteral(TACKLET_SHOTS "/unicode-question.png"));
    x.key(QStringLiteral("alt+n"));
    // One window titled "Tacklet" left means that only the icon remains and the question has
    // closed.
    ASSERT_TRUE(waitUntil([&] { return x.findWindows(QStringLiteral("^Tacklet$")).size() == 1; }));
    ASSERT_TRUE(x.waitForFocus(*editor));
    EXPECT_EQ(encodingOf(install.readFile(install.dataFile())), TextEncoding::Cp932);
    // Yes: the memo as typed, and UTF-8 from the next save on.
    x.key(QStringLiteral("alt+o"));
    // The No is not remembered: confirming the same text asks again.
    ASSERT_TRUE(question());
    x.key(QStringLiteral("alt+y"));
    ASSERT_TRUE(titled(kTyped));
    x.screenshot(QStringLiteral(TACKLET_SHOTS "/unicode-memo.png"));
    ASSERT_TRUE(waitUntil(
        [&] { return encodingOf(install.readFile(install.dataFile())) == TextEncoding::Utf8; }));
    // The file from before the change stays beside the new one, byte for byte.
    EXPECT_EQ(install.readFile(install.memoPath(QStringLiteral("tacklet.dat.cp932"))), kClassic);

    program.signal(SIGTERM);
    ASSERT_EQ(program.waitForExit(), 0);
    const std::vector<MemoRecord> saved = savedMemos();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].text, "1" + kTyped.toStdString());
    // The older memo, read as code page 932, comes through the change of encoding with its text
    // and place intact.
    EXPECT_EQ(saved[1], (MemoRecord{600, 300, 150, 60, "2日本"}));
}

// A first start, with no data file yet: the file it makes holds any character, unasked.
class NewFileE2e : public UnicodeE2e {
  protected:
    void SetUp() override {
        // Calls the base of all fixtures directly and passes over UnicodeE2e::SetUp, which would
        // write a data file and wait for its memo.
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        x.prepareToType(kTyped);
        QProcessEnvironment env = install.environment(x);
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        ASSERT_NO_FATAL_FAILURE(startProgram(env));
    }
};

TEST_F(NewFileE2e, IsUtf8FromTheStartAndNoQuestionComesUp) {
    x.doubleClick(x.geometry(icon).center());
    auto editor = x.waitForWindow(QStringLiteral("^Edit memo$"));
    ASSERT_TRUE(editor);
    ASSERT_TRUE(x.waitForFocus(*editor));
    x.type(kTyped);
    x.key(QStringLiteral("alt+o"));
    ASSERT_TRUE(titled(kTyped));
    // The memo is already shown at this point, so a question would have had to come before it; the
    // icon is the only window with this title.
    EXPECT_TRUE(x.findWindows(QStringLiteral("^Tacklet$")) == QStringList{icon});
    ASSERT_TRUE(waitUntil([&] {
        // rfind from position 0 can match only at the very start, so this asks whether the file
        // begins with the mark.
        return install.readFile(install.dataFile()).rfind(std::string(kUtf8Mark), 0) == 0;
    }));
    // Nothing was converted, so there is no copy of an older file.
    EXPECT_FALSE(QFileInfo::exists(install.memoPath(QStringLiteral("tacklet.dat.cp932"))));
    program.signal(SIGTERM);
    ASSERT_EQ(program.waitForExit(), 0);
    const std::vector<MemoRecord> saved = savedMemos();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].text, "1" + kTyped.toStdString());
}

}  // namespace
}  // namespace tacklet::e2e
