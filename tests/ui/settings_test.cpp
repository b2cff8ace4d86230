/*
 * Works the settings dialog and the font dialog with simulated clicks and keys, compares the
 * shared settings before and after, and then checks the conversion between logical fonts and Qt
 * fonts. The dialogs are given only the desk or a font, so a change in `stored` shows that the
 * desk works on that same object. A dialog's run() does not return until the dialog ends, so a
 * script for it has to be set up first and has to end the dialog itself. The alignment and the two
 * check options wait for OK in the settings dialog, while a font accepted in the font dialog is
 * applied at once.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

#include <utility>

#include "core/platform/code_page.h"
#include "ui/dialogs/font_dialog.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_fit.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/simple_combo.h"
#include "ui/platform/window_system.h"
#include "ui_helpers.h"

namespace tacklet {
namespace {

using testing::MessageBoxAnswer;
using testing::WhenShown;

// click() does nothing on a disabled button, so a control that is wrongly disabled shows up only
// in the checks that follow.
void press(TemplateDialog* dialog, int id) {
    dialog->control<QAbstractButton>(id)->click();
}

// Expected font heights are worked out from the resolution of the screen the test runs on, so no
// test depends on a certain dpi.
int dpi() {
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
}

// Fills the font dialog's fields as a user types them.
void choose(FontDialog* d, const QString& family, const QString& size) {
    // Each field is cleared first because keyClicks adds to the text already there: 24 typed after
    // a 9 would give 924. Real key events also set off the signals for edited text, which setText
    // would not.
    d->names()->edit()->clear();
    QTest::keyClicks(d->names()->edit(), family);
    d->sizes()->edit()->clear();
    QTest::keyClicks(d->sizes()->edit(), size);
}

bool isChecked(TemplateDialog* d, int id) {
    return d->control<QAbstractButton>(id)->isChecked();
}

// The desk is declared last and so destroyed first, while the window system and the settings it
// was built with still exist.
class Settings : public ::testing::Test {
  protected:
    Settings() {
        stored.MemoFont = systemLogFont();
        desk = std::make_unique<MemoDesk>(windowSystem, stored);
    }

    MemoWindow* memo(std::string text, QRect r) {
        return desk->createStoredMemo(std::move(text), r).memo;
    }

    // Runs the settings dialog, worked by `action`.
    void settings(std::function<void(SettingsDialog*)> action) {
        WhenShown<SettingsDialog> script(std::move(action));
        SettingsDialog dialog(*desk, &owner);
        dialog.run();
        EXPECT_TRUE(script.ran());
    }

    // Opens the font dialog from the settings dialog and works it with `action`, then ends the
    // settings dialog with `end`.
    void fontThroughSettings(std::function<void(FontDialog*)> action, int end = IDC_SET_CANCEL,
                             std::function<void(SettingsDialog*)> before = {}) {
        // Capturing by reference is fine here: settings() returns only after the dialog has ended,
        // so the arguments outlive the script.
        settings([&](SettingsDialog* s) {
            if (before) {
                before(s);
            }
            // The script must be waiting before the button is pressed, since the press opens the
            // font dialog and comes back only once that dialog has ended. That is also why ran()
            // can be checked straight after it.
            WhenShown<FontDialog> fonts(action);
            press(s, IDC_SET_FONT);
            EXPECT_TRUE(fonts.ran());
            press(s, end);
        });
    }

    QWidget owner;
    WindowSystem windowSystem;
    // Qualified because inside the fixture the plain name Settings means the fixture class itself.
    tacklet::Settings stored;
    std::unique_ptr<MemoDesk> desk;
};

TEST_F(Settings, OkAppliesTheWorkingCopiesAndEveryWayOfCancellingDoesNot) {
    struct Case {
        const char* name;
        std::function<void(SettingsDialog*)> end;
        bool applied;
    } cases[] = {
        {"OK", [](SettingsDialog* d) { press(d, IDC_SET_OK); }, true},
        {"cancel", [](SettingsDialog* d) { press(d, IDC_SET_CANCEL); }, false},
        {"escape", [](SettingsDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        {"close", [](SettingsDialog* d) { d->close(); }, false},
    };
    for (const auto& c : cases) {
        // Set anew for each case, because the OK case leaves 1014, 0 and 0 behind and the next one
        // has to start from 1013, 1 and 1.
        stored.AlignPos = AlignPosition::fromNumber(1013);
        stored.DestroyCheck = 1;
        stored.AdjustAfterFont = 1;
        settings([&](SettingsDialog* d) {
            press(d, IDC_ALIGN_RIGHT_TOP_LEFTALIGNED);
            press(d, IDC_SET_CONFIRM_DELETE);
            press(d, IDC_SET_ADJUST_AFTER_FONT);
            // The dialog's own copies have changed before it ends, so a cancelled case really has
            // something to throw away: 1013 became 1014 and both boxes went from 1 to 0.
            EXPECT_EQ(d->align().number(), 1014);
            EXPECT_EQ(d->confirm(), 0);
            EXPECT_EQ(d->adjust(), 0);
            c.end(d);
        });
        EXPECT_EQ(stored.AlignPos.number(), c.applied ? 1014 : 1013) << c.name;
        EXPECT_EQ(stored.DestroyCheck, c.applied ? 0 : 1) << c.name;
        EXPECT_EQ(stored.AdjustAfterFont, c.applied ? 0 : 1) << c.name;
    }
}

// A value such as 5 shows as an empty box but is not turned into 0. OK alone writes the 5 back,
// while a click ticks the empty box and so gives 1.
TEST_F(Settings, AnOptionOutsideZeroAndOneStaysUntilItsBoxIsClicked) {
    struct Case {
        const char* name;
        bool click;
        int expected;
    } cases[] = {{"OK alone", false, 5}, {"a click, then OK", true, 1}};
    for (const auto& c : cases) {
        stored.DestroyCheck = 5;
        stored.AdjustAfterFont = 5;
        settings([&](SettingsDialog* d) {
            // Only 1 ticks a box.
            EXPECT_FALSE(isChecked(d, IDC_SET_CONFIRM_DELETE)) << c.name;
            EXPECT_FALSE(isChecked(d, IDC_SET_ADJUST_AFTER_FONT)) << c.name;
            if (c.click) {
                press(d, IDC_SET_CONFIRM_DELETE);
                press(d, IDC_SET_ADJUST_AFTER_FONT);
            }
            press(d, IDC_SET_OK);
        });
        EXPECT_EQ(stored.DestroyCheck, c.expected) << c.name;
        EXPECT_EQ(stored.AdjustAfterFont, c.expected) << c.name;
    }
}

TEST_F(Settings, TheButtonsAndBoxesTrackTheWorkingCopies) {
    stored.AlignPos = AlignPosition::fromNumber(1015);
    stored.DestroyCheck = 0;
    stored.AdjustAfterFont = 1;
    settings([&](SettingsDialog* d) {
        EXPECT_TRUE(isChecked(d, IDC_ALIGN_RIGHT_TOP_RIGHTALIGNED));
        EXPECT_FALSE(isChecked(d, IDC_ALIGN_LEFT_TOP));
        EXPECT_FALSE(isChecked(d, IDC_SET_CONFIRM_DELETE));
        EXPECT_TRUE(isChecked(d, IDC_SET_ADJUST_AFTER_FONT));
        // Each button, and one pressed again: a checked one stays checked.
        const std::pair<int, int> buttons[] = {{IDC_ALIGN_LEFT_TOP, 1013},
                                               {IDC_ALIGN_RIGHT_TOP_LEFTALIGNED, 1014},
                                               {IDC_ALIGN_RIGHT_TOP_LEFTALIGNED, 1014},
                                               {IDC_ALIGN_RIGHT_TOP_RIGHTALIGNED, 1015}};
        // Pressing the same button twice in a row must leave it checked. The inner loop looks at
        // all three buttons each time, so one that failed to release its neighbour is noticed as
        // well.
        for (const auto& [id, number] : buttons) {
            press(d, id);
            EXPECT_EQ(d->align().number(), number) << id;
            for (int other : {IDC_ALIGN_LEFT_TOP, IDC_ALIGN_RIGHT_TOP_LEFTALIGNED,
                              IDC_ALIGN_RIGHT_TOP_RIGHTALIGNED}) {
                EXPECT_EQ(isChecked(d, other), other == id) << id << " " << other;
            }
        }
        press(d, IDC_SET_CONFIRM_DELETE);
        EXPECT_TRUE(isChecked(d, IDC_SET_CONFIRM_DELETE));
        EXPECT_EQ(d->confirm(), 1);
        press(d, IDC_SET_CANCEL);
    });
    stored.AlignPos = AlignPosition::fromNumber(999);  // an unknown mode checks no button
    settings([&](SettingsDialog* d) {
        for (int id : {IDC_ALIGN_LEFT_TOP, IDC_ALIGN_RIGHT_TOP_LEFTALIGNED,
                       IDC_ALIGN_RIGHT_TOP_RIGHTALIGNED}) {
            EXPECT_FALSE(isChecked(d, id));
        }
        // OK without touching a button must hand back 999 as it was, not one of the three numbers
        // the buttons stand for.
        press(d, IDC_SET_OK);
    });
    EXPECT_EQ(stored.AlignPos.number(), 999);
}

TEST_F(Settings, TheFontDialogOffersTenToHundredPointsAndRefusesOtherSizesAndNames) {
    FontDialog dialog(stored.MemoFont, &owner);
    QStringList sizes = dialog.sizes()->texts();
    // An empty list would let the loop below pass without checking a single size.
    ASSERT_FALSE(sizes.isEmpty());
    for (const QString& s : sizes) {
        EXPECT_GE(s.toInt(), kFontSizeMin);
        EXPECT_LE(s.toInt(), kFontSizeMax);
    }
    EXPECT_TRUE(sizes.contains(QStringLiteral("10")));
    // The dialog is never shown here, so isVisible() would be false for every child. isHidden() is
    // true only for a control that was hidden on purpose, which is what has to be checked.
    for (QWidget* hidden :
         {dialog.control(1026), dialog.control(1038), dialog.control(1072), dialog.control(1040),
          dialog.control(1041), dialog.control(1091), dialog.control(1139)}) {
        ASSERT_NE(hidden, nullptr);
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
        EXPECT_FALSE(hidden->isEnabled()) << hidden->objectName().toStdString();
    }

    struct Case {
        QString family;
        QString size;
        bool accepted;
    } cases[] = {
        {QStringLiteral("IPAGothic"), QStringLiteral("9"), false},
        {QStringLiteral("IPAGothic"), QStringLiteral("101"), false},
        {QStringLiteral("IPAGothic"), QStringLiteral("big"), false},
        {QStringLiteral("No Such Font Anywhere"), QStringLiteral("12"), false},
        {QStringLiteral("IPAGoth"), QStringLiteral("12"), false},   // a prefix is not a name
        {QStringLiteral("ipagothic"), QStringLiteral("10"), true},  // names compare without case
        {QStringLiteral("IPAGothic"), QStringLiteral("100"), true},
    };
    // The sizes lie on both sides of the limits: 9 and 101 are refused, 10 and 100 are accepted. A
    // refused name is one that matches no listed family as a whole, whatever its case.
    for (const auto& c : cases) {
        FontDialog d(stored.MemoFont, &owner);
        WhenShown<FontDialog> script([&](FontDialog* f) {
            choose(f, c.family, c.size);
            // Has to exist before OK is pressed, so that a message box opened by the press is
            // answered instead of holding up the test.
            MessageBoxAnswer answer(QMessageBox::Ok);
            press(f, IDOK);
            EXPECT_EQ(answer.seen(), !c.accepted)
                << c.family.toStdString() << " " << c.size.toStdString();
            // A refused entry leaves the dialog open, so it is cancelled here to let run() return
            // 0. An accepted one has already closed it with 1.
            if (f->isVisible()) {
                press(f, IDCANCEL);
            }
        });
        int result = d.run();
        EXPECT_EQ(result, c.accepted ? 1 : 0)
            << c.family.toStdString() << " " << c.size.toStdString();
        if (c.accepted) {
            // The face name is held as CP932 bytes and is decoded before comparing. The typed
            // "ipagothic" must come back as "IPAGothic", in the spelling of the list and not that
            // of the user.
            Cp932 cp932;
            EXPECT_EQ(cp932.toUtf8(d.result().faceName()), "IPAGothic");
            EXPECT_EQ(d.result().lfHeight, heightForPoints(c.size.toInt(), dpi()));
            EXPECT_EQ(d.result().lfCharSet, kShiftJisCharSet);
        }
    }
}

// A face name that another locale's run wrote: the font answers to each of its names.
TEST_F(Settings, TheFontDialogFindsAStoredFontUnderEveryOneOfItsNames) {
    // Qt decides which of the font's names it lists, so the expected name is asked for instead of
    // being written out.
    const QString listed = QFontInfo(QFont(QStringLiteral("IPAGothic"))).family();
    for (const char* face : {"IPAGothic", "IPAゴシック"}) {
        SCOPED_TRACE(face);
        // This local font hides the fixture's `stored`, whose settings the test leaves alone.
        LogFont stored = systemLogFont();
        Cp932 cp932;
        stored.setFaceName(*cp932.fromUtf8(face));
        // The height field has 16 bits, hence the cast.
        stored.lfHeight = static_cast<std::int16_t>(heightForPoints(12, dpi()));
        FontDialog d(stored, &owner);
        EXPECT_EQ(d.names()->matchingValue(), listed);
        EXPECT_FALSE(d.styles()->texts().isEmpty());
        EXPECT_FALSE(d.styles()->matchingValue().isEmpty());
        // OK as it opened keeps the font, its name as stored; a new size takes the listed name.
        for (const char* size : {"", "14"}) {
            FontDialog again(stored, &owner);
            // No box is expected. Should one come up, it is answered, so the test fails at seen()
            // instead of hanging.
            MessageBoxAnswer problem(QMessageBox::Ok);
            WhenShown<FontDialog> script([&](FontDialog* f) {
                if (*size != '\0') {
                    f->sizes()->edit()->clear();
                    QTest::keyClicks(f->sizes()->edit(), QString::fromLatin1(size));
                }
                press(f, IDOK);
                // Were OK refused, the dialog would still be open. Cancelling makes run() return
                // 0, and the assertion reports it.
                if (f->isVisible()) {
                    press(f, IDCANCEL);
                }
            });
            ASSERT_EQ(again.run(), 1) << size;
            EXPECT_FALSE(problem.seen());
            if (*size == '\0') {
                // The whole structure is compared, so even the stored name must survive. With
                // "IPAゴシック" stored, a result rebuilt from the selected list entry could differ in
                // the name alone.
                EXPECT_EQ(again.result(), stored);
            } else {
                EXPECT_EQ(QString::fromStdString(cp932.toUtf8(again.result().faceName())), listed);
                EXPECT_EQ(again.result().lfHeight, heightForPoints(14, dpi()));
            }
        }
    }
}

// The default font is smaller than the sizes the list offers: left alone, it stays.
TEST_F(Settings, OkWithTheSizeUntouchedKeepsTheFont) {
    const LogFont initial = systemLogFont();
    FontDialog d(initial, &owner);
    const QString shown = d.sizes()->text();
    ASSERT_LT(shown.toInt(), kFontSizeMin) << shown.toStdString();  // what makes this case
    MessageBoxAnswer problem(QMessageBox::Ok);
    WhenShown<FontDialog> script([&](FontDialog* f) {
        // A size below the minimum is refused when typed, like the 9 in the earlier test. Pressing
        // OK without touching the field must get past that check and return the same font.
        press(f, IDOK);
        if (f->isVisible()) {
            press(f, IDCANCEL);
        }
    });
    ASSERT_EQ(d.run(), 1);
    EXPECT_FALSE(problem.seen());
    EXPECT_EQ(d.result(), initial);
}

TEST_F(Settings, TheSampleShowsTheChosenFont) {
    FontDialog d(stored.MemoFont, &owner);
    // run() is not called: the sample has to follow the fields while they are being typed in.
    choose(&d, QStringLiteral("IPAPGothic"), QStringLiteral("24"));
    QFontInfo shown(d.sample()->sampleFont());
    EXPECT_EQ(shown.family(), QStringLiteral("IPAPGothic"));
    // Heights are negative when they give the size of the em, while Qt's pixel size is positive.
    // At 96 dpi, 24 points are 24 * 96 / 72 = 32 pixels, so a height of -32 matches a pixel size
    // of 32.
    EXPECT_EQ(d.sample()->sampleFont().pixelSize(), -heightForPoints(24, dpi()));
    EXPECT_FALSE(d.sample()->isHidden());
}

TEST_F(Settings, AnIdenticalResultChangesNothing) {
    // A font the dialog itself produced comes back the same when nothing is changed.
    FontDialog first(stored.MemoFont, &owner);
    WhenShown<FontDialog> pick([](FontDialog* f) {
        choose(f, QStringLiteral("IPAPGothic"), QStringLiteral("14"));
        press(f, IDOK);
    });
    ASSERT_EQ(first.run(), 1);
    stored.MemoFont = first.result();
    // Assigning the setting is not enough for the desk to use it; the new font has to be applied
    // before the memo is made.
    desk->applyMemoFont();
    // The size is picked freely instead of being fitted to the text, so a refit would change it.
    MemoWindow* m = memo("1not fitted", {10, 10, 300, 150});
    fontThroughSettings([](FontDialog* f) { press(f, IDOK); }, IDC_SET_OK);
    EXPECT_EQ(stored.MemoFont, first.result());
    EXPECT_EQ(m->size(), QSize(300, 150));  // no refit
}

// The font counts as chosen once the font dialog is accepted, even though the settings dialog
// around it is cancelled afterwards. Whether the memo is refitted depends on the stored option,
// not on the box in the open dialog.
TEST_F(Settings, ANewFontRefitsOnlyWithAdjustAfterFontAndSurvivesACancel) {
    for (int adjust : {1, 0}) {
        stored.MemoFont = systemLogFont();
        desk->applyMemoFont();
        stored.AdjustAfterFont = adjust;
        MemoWindow* m = memo("2some text\r\nover two lines", {10, 10, 300, 150});
        // Taken under the system font, to compare with the least height after the change to 28
        // points.
        const int oldLeast = m->leastSize().height();
        // Clearing the box in the same dialog does not matter for this font change.
        fontThroughSettings(
            [](FontDialog* f) {
                choose(f, QStringLiteral("IPAPGothic"), QStringLiteral("28"));
                press(f, IDOK);
            },
            IDC_SET_CANCEL,
            [&](SettingsDialog* s) {
                // In the round with 1 stored, the box is cleared in the working copy only. The
                // memo must still be refitted, which shows that the stored 1 was used.
                if (adjust == 1)
                    press(s, IDC_SET_ADJUST_AFTER_FONT);
            });
        Cp932 cp932;
        EXPECT_EQ(cp932.toUtf8(stored.MemoFont.faceName()), "IPAPGothic") << adjust;
        EXPECT_EQ(stored.MemoFont.lfHeight, heightForPoints(28, dpi()));
        EXPECT_EQ(stored.AdjustAfterFont, adjust);  // the settings dialog was cancelled
        EXPECT_EQ(desk->font().pixelSize(), -heightForPoints(28, dpi()));
        // The minimum height follows the font.
        EXPECT_EQ(m->leastSize().height(), desk->memoTextMetrics().tmHeight + 4);
        EXPECT_GT(m->leastSize().height(), oldLeast);
        FontLineMeasurer measurer(desk->font(), desk->codec());
        // The expected size is measured with the desk's new font, so the test holds no pixel
        // numbers that depend on the installed fonts.
        auto fitted = fitSize(m->windowText(), measurer);
        ASSERT_TRUE(fitted);
        if (adjust == 1) {
            EXPECT_EQ(m->size(), QSize(fitted->width, fitted->height));
        } else {
            EXPECT_EQ(m->size(), QSize(300, 150));
        }
        desk->destroyAll();
        // Objects given to deleteLater() go away only when an event loop handles them. None is
        // running between the rounds, so their deletion is carried out here, before the next memo
        // is made.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Settings, CancellingTheFontDialogChangesNothing) {
    const LogFont before = stored.MemoFont;
    fontThroughSettings([](FontDialog* f) {
        // The fields are changed before Escape, so a font applied while typing would be noticed.
        // Cancelling the settings dialog afterwards would not undo it, as the test before this one
        // shows.
        choose(f, QStringLiteral("IPAPGothic"), QStringLiteral("30"));
        QTest::keyClick(f, Qt::Key_Escape);
    });
    EXPECT_EQ(stored.MemoFont, before);
}

}  // namespace
}  // namespace tacklet

namespace tacklet {
namespace {

TEST(FontConversion, LogicalFontsAndQtFontsBothWays) {
    struct Case {
        const char* face;
        // Negative, so it is the em height in pixels: -20 has to become a pixel size of 20 and
        // then -20 again.
        std::int16_t height;
        std::int16_t weight;
        std::uint8_t italic;
        std::uint8_t charSet;  // what the way back gives
    } cases[] = {
        {"IPAGothic", -20, 700, 1, kShiftJisCharSet},
        {"IPAPGothic", -13, 400, 0, kShiftJisCharSet},
        {"DejaVu Sans", -16, 400, 0, kAnsiCharSet},
    };
    for (const auto& c : cases) {
        LogFont lf;
        lf.lfHeight = c.height;
        lf.lfWeight = c.weight;
        lf.lfItalic = c.italic;
        lf.setFaceName(c.face);
        // The character set is not filled in on the way there. The one that comes back is
        // therefore worked out from the font: Shift-JIS for the two IPA fonts, ANSI for DejaVu
        // Sans.
        QFont font = toQFont(lf);
        EXPECT_EQ(font.family(), QString::fromLatin1(c.face));
        EXPECT_EQ(font.pixelSize(), -c.height) << c.face;
        EXPECT_EQ(font.weight(), c.weight) << c.face;
        EXPECT_EQ(font.italic(), c.italic != 0) << c.face;
        LogFont back = toLogFont(font);
        EXPECT_EQ(back.lfHeight, c.height) << c.face;
        EXPECT_EQ(back.lfWeight, c.weight) << c.face;
        EXPECT_EQ(back.lfItalic, c.italic) << c.face;
        EXPECT_EQ(back.lfCharSet, c.charSet) << c.face;
        EXPECT_EQ(back.faceName(), c.face);
    }
    // A positive height is the character cell, not the em.
    LogFont cell;
    cell.lfHeight = 20;
    cell.setFaceName("IPAGothic");
    // With +20 the ascent and descent together should make 20 pixels, so the em comes out
    // different from that of -20. One pixel of rounding is allowed.
    EXPECT_NEAR(QFontMetrics(toQFont(cell)).height(), 20, 1);
    // Fixed pitch and family travel as style hints.
    LogFont modern;
    modern.lfHeight = -12;
    modern.lfPitchAndFamily = kFixedPitch | kFamilyModern;
    modern.setFaceName("DejaVu Sans Mono");
    QFont mono = toQFont(modern);
    EXPECT_TRUE(mono.fixedPitch());
    EXPECT_EQ(mono.styleHint(), QFont::Monospace);
    // Both hints must survive the way back as well, or a fixed-pitch font would lose its pitch and
    // family once it is stored.
    EXPECT_EQ(toLogFont(mono).lfPitchAndFamily, kFixedPitch | kFamilyModern);
}

}  // namespace
}  // namespace tacklet
