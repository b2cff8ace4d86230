/*
 * Drives the running program through its settings and font dialogs with real mouse and keyboard
 * input, then checks the result on the screen and on disk. The fixture stores two memos and starts
 * the program on them; clicks are aimed by converting dialog units to screen pixels. The expected
 * memo size is computed in the test process with the chosen font and compared first with the live
 * window, then with the saved record. The settings file is read only after the program has exited.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <csignal>

#include "core/memo/fit.h"
#include "core/platform/dialog_units.h"
#include "core/platform/memo_text_codec.h"
#include "core/store/data_file.h"
#include "core/store/profile.h"
#include "harness.h"
#include "ui/memo/memo_fit.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/template_dialog.h"

namespace tacklet::e2e {
namespace {

class SettingsE2e : public ProgramTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        // Written before the start, so that the program loads these memos. Both are 300x200, a
        // size the refit has to replace with the measured one.
        install.writeFile(install.dataFile(), formatDataFile(std::vector<MemoRecord>{
                                                  {100, 100, 300, 200, "1short"},
                                                  {500, 100, 300, 200, "2two\r\nlines"}}));
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_TRUE(x.waitForWindow(QStringLiteral("^short$")));
    }

    // The screen point of a control given in dialog units, inside the dialog's client area.
    QPoint controlCentre(const QString& dialog, int x0, int y0, int cx, int cy) {
        // The base units come from this test process's own application font, so the clicks land
        // only while the program's dialogs are laid out with the same font.
        PixelRect r = dialogRectToPixels(x0, y0, cx, cy, baseUnitsOf(QApplication::font()));
        return x.geometry(dialog).topLeft() + QPoint(r.x + r.width / 2, r.y + r.height / 2);
    }
};

TEST_F(SettingsE2e, ChangingTheFontThroughBothDialogsRefitsTheMemosAndIsSaved) {
    ASSERT_TRUE(chooseFromMenu(QStringLiteral("s")));
    auto settings = x.waitForWindow(QStringLiteral("^Tackletの設定$"));
    ASSERT_TRUE(settings);
    // The controls are found from where the dialog stays.
    ASSERT_TRUE(waitUntil([&] { return x.centred(*settings); })) << "the dialog never settles";
    // Mouse: the right-aligned mode and the delete question off; then the font button.
    x.click(controlCentre(*settings, 68, 19, 68, 12));
    x.click(controlCentre(*settings, 17, 74, 74, 12));
    x.screenshot(QStringLiteral(TACKLET_SHOTS "/settings-dialog.png"));
    x.click(controlCentre(*settings, 155, 88, 54, 16));
    auto fonts = x.waitForWindow(QStringLiteral("^フォントの指定$"));
    ASSERT_TRUE(fonts);
    ASSERT_TRUE(waitUntil([&] { return x.centred(*fonts); })) << "the dialog never settles";
    ASSERT_TRUE(x.waitForFocus(*fonts));
    // Keyboard: the name and the size through their labels' mnemonics.
    x.key(QStringLiteral("alt+f ctrl+a"));
    // Ctrl+A has selected the old name, so the typed one replaces it instead of being added to it.
    x.type(QStringLiteral("IPAPGothic"));
    x.key(QStringLiteral("alt+s ctrl+a"));
    x.type(QStringLiteral("20"));
    x.screenshot(QStringLiteral(TACKLET_SHOTS "/font-dialog.png"));
    x.click(controlCentre(*fonts, 214, 6, 48, 14));  // OK
    ASSERT_TRUE(
        waitUntil([&] { return x.findWindows(QStringLiteral("^フォントの指定$")).isEmpty(); }));

    // The memos are refitted at once, before the settings dialog ends.
    LogFont chosen = toLogFont(QFont(QStringLiteral("IPAPGothic")));
    chosen.lfHeight = static_cast<std::int16_t>(heightForPoints(20, 96));
    MemoTextCodec codec;
    FontLineMeasurer measurer(toQFont(chosen), codec);
    // Takes the text as stored, leading digit and line break included, while the window's title is
    // "two lines".
    auto fitted = fitSize("2two\r\nlines", measurer);
    ASSERT_TRUE(fitted);
    QString twoLines = x.findWindows(QStringLiteral("^two lines$")).value(0);
    EXPECT_TRUE(waitUntil([&] {
        return x.geometry(twoLines).size() == QSize(fitted->width, fitted->height);
    })) << x.geometry(twoLines).width()
        << "x" << x.geometry(twoLines).height() << " instead of " << fitted->width << "x"
        << fitted->height;

    // Alt+O goes to whichever window has the focus, so the settings dialog must have it back from
    // the closed font dialog.
    ASSERT_TRUE(x.waitForFocus(*settings));
    x.key(QStringLiteral("alt+o"));
    ASSERT_TRUE(
        waitUntil([&] { return x.findWindows(QStringLiteral("^Tackletの設定$")).isEmpty(); }));
    x.screenshot(QStringLiteral(TACKLET_SHOTS "/font-changed-memos.png"));

    program.signal(SIGTERM);
    ASSERT_EQ(program.waitForExit(), 0);
    Profile ini;
    ASSERT_TRUE(ini.load(install.iniFile().toStdString()).ok);
    EXPECT_EQ(ini.getString("Tacklet", "FaceName", "", 32), "IPAPGothic");
    EXPECT_EQ(ini.getInt("Tacklet", "Height", 0), heightForPoints(20, 96));
    EXPECT_EQ(ini.getInt("Tacklet", "Weight", 0), 400);
    EXPECT_EQ(ini.getInt("Tacklet", "CharSet", 0), 128);
    EXPECT_EQ(ini.getInt("Tacklet", "AlignPos", 0), 1015);
    // The default of -1 differs from both 0 and 1, so a missing key fails here instead of passing
    // for a saved 0.
    EXPECT_EQ(ini.getInt("Tacklet", "DestroyCheck", -1), 0);
    EXPECT_EQ(ini.getInt("Tacklet", "AdjustAfterFont", -1), 1);
    auto saved = savedMemos();
    ASSERT_EQ(saved.size(), 2u);
    // The memo is found by its text, so the order of the saved records does not matter.
    for (const auto& r : saved) {
        if (r.text == "2two\r\nlines") {
            EXPECT_EQ(QSize(r.width, r.height), QSize(fitted->width, fitted->height));
        }
    }
}

}  // namespace
}  // namespace tacklet::e2e
