/*
 * Works the memo editing dialog as a user would and checks what becomes of the memo, its window
 * and the data store. In most tests a memo is made on the desk, a script is armed for the dialog,
 * and the flow is run; the script clicks and types while run() is still waiting, and ends the
 * dialog so that run() can return. What a script sees is carried out in captured locals and
 * checked afterwards, when the dialog has gone. Where each round of a loop needs an empty desk,
 * the memos are destroyed and deferred deletes delivered before the next. The text box is also
 * tested alone, without desk or flow.
 */
#include <gtest/gtest.h>

#include <optional>

#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>

#include "core/platform/memo_text_codec.h"
#include "core/store/data_file.h"
#include "core/store/data_store.h"
#include "ui/memo/colour_combo.h"
#include "ui/memo/edit_flow.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_dialog.h"
#include "ui/memo/memo_fit.h"
#include "ui/memo/memo_text_edit.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/window_system.h"
#include "ui_helpers.h"

namespace tacklet {
namespace {

using testing::MessageBoxAnswer;
using testing::WhenShown;

// Stands in for the application around the flow: it supplies the widget that owns the dialogs and
// the data store, if there is one.
class FakeHost : public DialogHost {
  public:
    QWidget* dialogOwner() override { return &owner; }
    DataStore* memoStore() override { return store; }
    QWidget owner;
    // Not owned. Null unless a test points it at a TemporaryStore, which must then outlive the
    // edits run with it.
    DataStore* store = nullptr;
};

// Looks the control up as a QAbstractButton, so the one helper serves push buttons and the check
// box alike. QAbstractButton::click() does nothing on a disabled button.
void click(MemoDialog* dialog, int id) {
    dialog->control<QAbstractButton>(id)->click();
}

// Types any text, one key event per character, as a keyboard layout or input method would.
void type(QWidget* w, const QString& text) {
    // Goes by code points, not QChars, so that an emoji arrives whole in one key event; by QChars
    // its two surrogate halves would come as two separate keys.
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        // sendEvent() delivers before it returns, so the event may live on the stack and its
        // effect can be checked on the next line.
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QApplication::sendEvent(w, &release);
    }
}

// A data store in a folder of its own, loaded from a file of one memo in `encoding`.
struct TemporaryStore {
    // Members are initialised in the order they are declared, so the folder exists before the
    // store is given its path. The file has to be written before load(), which reads it.
    explicit TemporaryStore(TextEncoding encoding)
        : fileBytes(formatDataFile(std::vector<MemoRecord>{{1, 1, 40, 20, "1stored"}}, encoding)),
          store(dir.path().toStdString()) {
        testing::writeFile(file("tacklet.dat"), fileBytes);
        store.load();
    }
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QTemporaryDir dir;
    // The file exactly as first written, to compare with the copy that a change of encoding leaves
    // behind.
    std::string fileBytes;
    DataStore store;
};

// Gives each test a desk, a host and a flow of its own. Tests change `settings` after the desk is
// built and rely on the desk and flow seeing the new values.
class Editing : public ::testing::Test {
  protected:
    Editing() {
        settings.MemoFont = systemLogFont();
        desk = std::make_unique<MemoDesk>(windowSystem, settings);
        flow = std::make_unique<EditFlow>(*desk, host);
    }

    // Makes a memo as if it came from the data file. The first character of `text` is the colour
    // code and the rest is what the user sees: "3old" is "old" in colour 3. The outcome is checked
    // with EXPECT, as ASSERT cannot be used in a function that returns a value.
    MemoWindow* existing(std::string text, QRect r = {100, 100, 200, 80}) {
        const CreatedMemo made = desk->createStoredMemo(std::move(text), r);
        EXPECT_EQ(made.outcome, CreateOutcome::Created);
        return made.memo;
    }

    // Makes a memo still waiting for its first edit: hidden, and not yet counted among the user's
    // records. Pair it with isNew = true when running the flow.
    MemoWindow* fresh() {
        const CreatedMemo made = desk->createNewMemo();
        EXPECT_EQ(made.outcome, CreateOutcome::Created);
        return made.memo;
    }

    // Runs the flow, working the dialog with `action` once it shows.
    EditOutcome edit(MemoWindow* memo, bool isNew, std::function<void(MemoDialog*)> action) {
        // Armed before run(), which comes back only once the dialog has ended. The action
        // therefore has to close the dialog by some button, or the test would hang.
        WhenShown<MemoDialog> script(std::move(action));
        EditOutcome outcome = flow->run(memo, isNew);
        // Without this check a dialog that never opened would skip every expectation inside the
        // action unnoticed.
        EXPECT_TRUE(script.ran());
        return outcome;
    }

    // The size that fitting gives the memo's current text.
    QSize fitted(const std::string& windowText) {
        // Measures with the desk's own font and codec, so the result can be compared with the
        // memo's size to the pixel. The text goes in with its colour code. If nothing can be
        // fitted the result is an invalid QSize, which equals no real window's size.
        FontLineMeasurer measurer(desk->font(), desk->codec());
        auto size = fitSize(windowText, measurer);
        return size ? QSize(size->width, size->height) : QSize();
    }

    // The order matters: the desk is built from windowSystem and settings, the flow from the desk
    // and host. Destruction runs backwards, so each goes before what it was built from.
    WindowSystem windowSystem;
    Settings settings;
    FakeHost host;
    std::unique_ptr<MemoDesk> desk;
    std::unique_ptr<EditFlow> flow;
};

TEST_F(Editing, AMemoIsMadeAtTheBackAndComesToTheFrontWhenShown) {
    MemoWindow* first = existing("1first");
    MemoWindow* second = existing("1second");
    // A new memo stays hidden, at the back, until its first edit ends.
    MemoWindow* memo = fresh();
    // memos() lists from front to back: the later of the two stored memos comes first, and the new
    // one last although it was made after both.
    EXPECT_EQ(desk->memos(), (std::vector<MemoWindow*>{second, first, memo}));
    edit(memo, true, [](MemoDialog* d) {
        type(d->textBox(), QStringLiteral("x"));
        click(d, IDC_MEMO_OK);
    });
    EXPECT_EQ(desk->memos(), (std::vector<MemoWindow*>{memo, second, first}));
}

TEST_F(Editing, TypingInANewMemoGivenATextGoesOnAfterIt) {
    // As `tacklet --new TEXT` opens it: what is typed next follows the text, the last line of
    // several included.
    MemoWindow* memo = fresh();
    // Calls run() directly because edit() has no way to pass a starting text. The "!" lands after
    // "second" only if the caret starts at the very end.
    WhenShown<MemoDialog> script([](MemoDialog* d) {
        type(d->textBox(), QStringLiteral("!"));
        click(d, IDC_MEMO_OK);
    });
    // The starting text carries no colour code; the "1" in front of the result is added when the
    // dialog is confirmed. The CR LF comes back unchanged.
    EXPECT_EQ(flow->run(memo, true, "first\r\nsecond"), EditOutcome::Changed);
    EXPECT_TRUE(script.ran());
    EXPECT_EQ(memo->windowText(), "1first\r\nsecond!");
}

TEST_F(Editing, OutcomesOfEveryWayOut) {
    struct Case {
        const char* name;
        bool isNew;
        // Only the value 1 brings the question up; the rows with 0 and 5 delete at once.
        int destroyCheck;
        std::function<void(MemoDialog*)> act;
        bool expectBox;  // the delete question appears
        bool remains;
        std::string text;  // the memo's text afterwards
    };
    // Selecting all first lets the same script replace "old" in a stored memo and simply type into
    // an empty new one. The colour code is not in the box, so "3old" becomes "3new".
    auto typeAndOk = [](MemoDialog* d) {
        d->textBox()->selectAll();
        QTest::keyClicks(d->textBox(), QStringLiteral("new"));
        click(d, IDC_MEMO_OK);
    };
    auto cancel = [](MemoDialog* d) { click(d, IDC_MEMO_CANCEL); };
    auto del = [](MemoDialog* d) { click(d, IDC_MEMO_DELETE); };
    // Since Escape and close() leave the dialog open, the script still has to cancel for run() to
    // return.
    auto escapeCloseThenCancel = [](MemoDialog* d) {
        QTest::keyClick(d, Qt::Key_Escape);
        d->close();
        EXPECT_TRUE(d->isVisible());  // neither ended it
        click(d, IDC_MEMO_CANCEL);
    };
    Case cases[] = {
        {"new, OK", true, 1, typeAndOk, false, true, "1new"},
        {"new, cancel", true, 1, cancel, false, false, ""},
        {"new, escape and close do nothing", true, 1, escapeCloseThenCancel, false, false, ""},
        {"existing, OK", false, 1, typeAndOk, false, true, "3new"},
        {"existing, cancel", false, 1, cancel, false, true, "3old"},
        {"existing, escape and close do nothing", false, 1, escapeCloseThenCancel, false, true,
         "3old"},
        {"existing, delete without question", false, 0, del, false, false, ""},
        {"existing, delete with a setting other than 1 asks nothing", false, 5, del, false, false,
         ""},
        {"existing, delete confirmed", false, 1, del, true, false, ""},
    };
    for (const auto& c : cases) {
        settings.DestroyCheck = c.destroyCheck;
        MemoWindow* memo = c.isNew ? fresh() : existing("3old");
        QPointer<MemoWindow> alive(memo);
        // Made anew for each case, so seen() tells about this case alone. It answers OK, so that a
        // question about deleting lets the deletion go ahead.
        MessageBoxAnswer answer(QMessageBox::Ok);
        edit(memo, c.isNew, c.act);
        EXPECT_EQ(answer.seen(), c.expectBox) << c.name;
        // The memo may be gone by now, so its pointer is only looked up here, and is followed
        // below only in the cases where the memo remains.
        EXPECT_EQ(desk->contains(memo), c.remains) << c.name;
        if (c.remains) {
            EXPECT_TRUE(memo->isVisible()) << c.name;
            EXPECT_EQ(memo->windowText(), c.text) << c.name;
        }
        // Each way out has to give the busy mark back; left set, it would make the next case's
        // run() return NotRun without a dialog.
        EXPECT_FALSE(desk->dialogBusy().dialogOpen());
        desk->destroyAll();
        // Objects given to deleteLater() go only when their event is delivered, and no event loop
        // runs here. Delivering it now keeps one case's windows out of the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Editing, TheDeleteQuestionAndARefusal) {
    MemoWindow* memo = existing("2keep me");
    MessageBoxAnswer refuse(QMessageBox::Cancel);
    bool stillOpen = false;
    // Refusing the question returns to the open dialog, so a second click, on Cancel, is needed to
    // end the edit. Visibility is noted between the two clicks because the dialog is finished once
    // edit() returns.
    edit(memo, false, [&](MemoDialog* d) {
        click(d, IDC_MEMO_DELETE);
        stillOpen = d->isVisible();
        click(d, IDC_MEMO_CANCEL);
    });
    EXPECT_TRUE(refuse.seen());
    EXPECT_EQ(refuse.title(), QStringLiteral("メモ消去の確認"));
    EXPECT_EQ(refuse.text(), QStringLiteral("このメモを消去します。"));
    EXPECT_EQ(refuse.icon(), QMessageBox::Information);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(desk->contains(memo));
    EXPECT_EQ(memo->windowText(), "2keep me");
}

// Alt+F4, or any close of the window manager: the dialog's Delete, question and all.
TEST_F(Editing, TheWindowManagersCloseAsksAsDeleteDoes) {
    struct Case {
        const char* name;
        int destroyCheck;
        QMessageBox::StandardButton answer;
        bool dialogOpen;  // another dialog is open meanwhile
        bool expectBox;   // the delete question appears
        bool remains;
    } cases[] = {
        {"asked, confirmed", 1, QMessageBox::Ok, false, true, false},
        {"asked, refused", 1, QMessageBox::Cancel, false, true, true},
        {"not asked", 0, QMessageBox::Cancel, false, false, false},
        {"while a dialog is open", 1, QMessageBox::Ok, true, false, true},
        {"while a dialog is open, not asked", 0, QMessageBox::Ok, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.DestroyCheck = c.destroyCheck;
        MemoWindow* memo = existing("2close me");
        memo->show();
        // Holds the busy mark without a real dialog. It is optional so that only some cases take
        // the mark, and so that it can be dropped at a chosen moment.
        std::optional<DialogBusy::Scope> otherDialog;
        if (c.dialogOpen) {
            otherDialog.emplace(desk->dialogBusy());
        }
        bool asked = false, busyWhileAsked = false;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // MessageBoxAnswer could only tell about the box afterwards; this script also has to read
        // the busy mark while the question is still up. Where no question comes, the script never
        // runs and `asked` stays false.
        WhenShown<QMessageBox> answer([&](QMessageBox* box) {
            asked = true;
            busyWhileAsked = desk->dialogBusy().dialogOpen();
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->button(c.answer)->click();
        });
        memo->close();
        // Dropped before the checks, or dialogOpen() below would report the test's own mark
        // instead of one left behind by close().
        otherDialog.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(asked, c.expectBox);
        if (c.expectBox) {
            EXPECT_EQ(title, QStringLiteral("メモ消去の確認"));
            EXPECT_EQ(text, QStringLiteral("このメモを消去します。"));
            EXPECT_EQ(icon, QMessageBox::Information);
            EXPECT_TRUE(busyWhileAsked);  // the icon's commands wait, as behind the dialog
        }
        EXPECT_EQ(desk->contains(memo), c.remains);
        EXPECT_FALSE(desk->dialogBusy().dialogOpen());
        desk->destroyAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The memo font rarely has emoji: they come from the colour emoji font, not as boxes or in
// black from whatever font the system finds first.
TEST_F(Editing, EmojiAreDrawnInColour) {
    // A Japanese font without emoji: the system would take them from the first font it finds
    // with them (DejaVu Sans draws these in black), or show boxes.
    settings.MemoFont.setFaceName("IPAGothic");
    // The desk was built with the fixture's font, so the changed setting has to be applied to it.
    desk->applyMemoFont();
    MemoWindow* memo = existing("5\xF0\x9F\x98\x80\xF0\x9F\x98\x83\xF0\x9F\x98\x84",
                                {10, 10, 200, 80});  // on white
    memo->show();
    const QImage shown = memo->grab().toImage();
    // White, black and grey all have a saturation of 0 on a scale to 255, so neither the white
    // memo nor glyphs in plain black add to the count; only clearly coloured pixels do.
    int coloured = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            coloured += shown.pixelColor(x, y).hsvSaturation() > 100 ? 1 : 0;
        }
    }
    EXPECT_GT(coloured, 20);
}

TEST_F(Editing, ANewMemoIsFittedAndCannotBeDeleted) {
    MemoWindow* memo = fresh();
    EXPECT_FALSE(memo->isVisible());  // hidden until its first edit ends
    EXPECT_EQ(memo->size(), memo->leastSize());
    // Each starts at the opposite of what is expected, so a script that never ran could not pass
    // for a right result.
    bool deleteEnabled = true, autoChecked = false, autoEnabled = true;
    edit(memo, true, [&](MemoDialog* d) {
        deleteEnabled = d->control<QPushButton>(IDC_MEMO_DELETE)->isEnabled();
        autoChecked = d->control<QCheckBox>(IDC_MEMO_AUTOSIZE)->isChecked();
        autoEnabled = d->control<QCheckBox>(IDC_MEMO_AUTOSIZE)->isEnabled();
        type(d->textBox(), QStringLiteral("メモ and text"));
        // Return goes in as one key and comes out of the window text as CR LF.
        QTest::keyClick(d->textBox(), Qt::Key_Return);
        QTest::keyClicks(d->textBox(), QStringLiteral("a longer second line"));
        click(d, IDC_MEMO_OK);
    });
    EXPECT_FALSE(deleteEnabled);
    EXPECT_TRUE(autoChecked);
    EXPECT_FALSE(autoEnabled);
    EXPECT_EQ(memo->windowText(), "1メモ and text\r\na longer second line");
    // The auto-size box is ticked and locked for a new memo, so OK gives it the size of its text.
    EXPECT_EQ(memo->size(), fitted(memo->windowText()));
    EXPECT_TRUE(memo->isVisible());
}

TEST_F(Editing, AnEmptyNewMemoKeepsItsSmallestSize) {
    MemoWindow* memo = fresh();
    edit(memo, true, [](MemoDialog* d) { click(d, IDC_MEMO_OK); });
    // An empty memo still has its colour code, so the window text is one character long, not
    // empty.
    EXPECT_EQ(memo->windowText(), "1");
    EXPECT_EQ(memo->size(), memo->leastSize());
    // The smallest height is one line of the memo font plus 4 pixels.
    EXPECT_EQ(memo->leastSize().height(), desk->memoTextMetrics().tmHeight + 4);
}

// The tick belongs to the flow, not to a memo or to one dialog, so it outlasts the dialog that set
// it. Three edits in a row follow it: set and cancelled, used, then cleared.
TEST_F(Editing, TheAutoSizeBoxLivesAcrossDialogs) {
    MemoWindow* memo = existing("1one line", {50, 50, 300, 120});
    const QSize start = memo->size();
    bool checkedAtStart = true;
    // Ticked, then cancelled: still ticked next time.
    edit(memo, false, [&](MemoDialog* d) {
        checkedAtStart = d->control<QCheckBox>(IDC_MEMO_AUTOSIZE)->isChecked();
        click(d, IDC_MEMO_AUTOSIZE);
        click(d, IDC_MEMO_CANCEL);
    });
    EXPECT_FALSE(checkedAtStart);
    EXPECT_TRUE(flow->autoSizeChecked());
    // Cancel keeps the tick but does not act on it: the memo stays 300 by 120.
    EXPECT_EQ(memo->size(), start);

    bool checkedNext = false;
    edit(memo, false, [&](MemoDialog* d) {
        checkedNext = d->control<QCheckBox>(IDC_MEMO_AUTOSIZE)->isChecked();
        click(d, IDC_MEMO_OK);
    });
    EXPECT_TRUE(checkedNext);
    // With the box ticked, OK fits the memo even though its text was not touched.
    EXPECT_EQ(memo->size(), fitted("1one line"));

    // Cleared: an edit keeps the size it has.
    memo->resizeMemo(QSize(260, 90));
    // The box is still ticked from before, so this one click clears it. The size was just set to
    // 260 by 90, unlike the 300 by 120 of the start, so a size put back from earlier would show.
    edit(memo, false, [&](MemoDialog* d) {
        click(d, IDC_MEMO_AUTOSIZE);
        d->textBox()->selectAll();
        QTest::keyClicks(d->textBox(), QStringLiteral("changed"));
        click(d, IDC_MEMO_OK);
    });
    EXPECT_FALSE(flow->autoSizeChecked());
    EXPECT_EQ(memo->windowText(), "1changed");
    EXPECT_EQ(memo->size(), QSize(260, 90));
}

// List entry n stands for code '1' + n, for entries 0 to 3. Any other code tried here, and a text
// with no code at all, shows as entry 0 and is written back as '1' by OK.
TEST_F(Editing, ColourCodesAndListEntriesBothWays) {
    struct Case {
        std::string text;
        int entry;
        char codeAfterOk;
    } cases[] = {
        {"1a", 0, '1'}, {"2a", 1, '2'}, {"3a", 2, '3'},
        {"4a", 3, '4'}, {"5a", 0, '1'},  // a white memo confirmed as it is becomes colour 1
        {"xa", 0, '1'}, {"", 0, '1'},
    };
    for (const auto& c : cases) {
        MemoWindow* memo = existing(c.text);
        int entry = -1;
        edit(memo, false, [&](MemoDialog* d) {
            entry = d->colourList()->currentIndex();
            click(d, IDC_MEMO_OK);
        });
        EXPECT_EQ(entry, c.entry) << c.text;
        // Even the memo stored with an empty text must now have a code, which the next line reads.
        ASSERT_FALSE(memo->windowText().empty());
        EXPECT_EQ(memo->windowText()[0], c.codeAfterOk) << c.text;
    }
    // The other direction: entry 2 gives '1' + 2 = '3', while no selection (-1) gives '5', the
    // white that the list itself does not offer.
    for (int pick : {0, 1, 2, 3, -1}) {
        MemoWindow* memo = existing("1a");
        edit(memo, false, [&](MemoDialog* d) {
            d->colourList()->setCurrentIndex(pick);
            click(d, IDC_MEMO_OK);
        });
        EXPECT_EQ(memo->windowText()[0], pick < 0 ? '5' : '1' + pick) << pick;
    }
}

// The host has no store here, and the limit is counted in CP932 bytes: a Japanese character takes
// 2, a plain letter 1, and a line break 2.
TEST_F(Editing, TheTextBoxTakesAtMost256BytesAsTyped) {
    MemoWindow* memo = existing("1");
    std::string result;
    int lengthAtLimit = 0, lengthAfterMore = 0;
    edit(memo, false, [&](MemoDialog* d) {
        MemoTextEdit* box = d->textBox();
        // QTest::keyClicks() reduces each character to Latin-1, so Japanese has to be sent through
        // type().
        type(box, QString(127, QChar(0x3042)));       // 127 x "あ", 254 bytes
        QTest::keyClicks(box, QStringLiteral("ab"));  // 256
        lengthAtLimit = box->length();
        // The box is full at 256, so a letter (1 byte), a line break (2) and a Japanese character
        // (2) must each leave the length alone.
        QTest::keyClicks(box, QStringLiteral("c"));
        QTest::keyClick(box, Qt::Key_Return);
        type(box, QStringLiteral("い"));
        lengthAfterMore = box->length();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Backspace);  // 254: room for one line break
        // 254 + 2 = 256: a break that fills the limit exactly is still taken.
        QTest::keyClick(box, Qt::Key_Return);
        click(d, IDC_MEMO_OK);
    });
    EXPECT_EQ(lengthAtLimit, 256);
    EXPECT_EQ(lengthAfterMore, 256);
    // The window text is UTF-8, where each of these characters takes 3 bytes, so the string is
    // longer than 256 although the box counted it as 254 plus the break.
    std::string expected = "1";
    for (int i = 0; i < 127; ++i)
        expected += "あ";
    expected += "\r\n";
    EXPECT_EQ(memo->windowText(), expected);
}

// Each key is sent twice after "ab" with one place left. A character that may go in fills that
// place the first time and is stopped by the limit the second; one that may not leaves "ab" both
// times.
TEST(MemoTextBox, EveryKeyThatInsertsTextGoesThroughTheChecks) {
    MemoTextCodec codec;
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::string expected;  // after "ab" and the key twice, with room for 3
    } cases[] = {
        {"PlainLetter", Qt::NoModifier, QStringLiteral("x"), "abx"},
        {"AltWithALetter", Qt::AltModifier, QStringLiteral("x"), "abx"},
        {"JoinerCharacter", Qt::NoModifier, QString(QChar(0x200D)), "ab\u200D"},
        {"PrivateUseCharacter", Qt::NoModifier, QString(QChar(0xF781)), "ab\uF781"},
        {"ReservedByte", Qt::NoModifier, QString(QChar(0x03)), "ab"},
        {"ControlCommand", Qt::ControlModifier, QString(QChar(0x01)), "ab"},
    };
    for (const auto& c : cases) {
        MemoTextEdit box(codec);
        box.setLimit(3, TextEncoding::Cp932);
        QTest::keyClicks(&box, QStringLiteral("ab"));
        for (int i = 0; i < 2; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, c.modifiers, c.text);
            QApplication::sendEvent(&box, &press);
        }
        EXPECT_EQ(box.memoText(), c.expected) << c.name;
        // At most 3, not exactly 3: the refused keys leave the length at 2.
        EXPECT_LE(box.length(), 3) << c.name;
    }
}

TEST(MemoTextBox, WhatCannotGoInIsRefusedWithTheSameSignWhateverTheReason) {
    MemoTextCodec codec;
    struct Case {
        const char* name;
        TextEncoding encoding;
        QString typed;
        // How often refused() is emitted. In each row that expects one, the refused character is
        // the last typed.
        int refusals;
        std::string kept;
    } cases[] = {
        {"past the limit", TextEncoding::Cp932, QStringLiteral("abcd"), 1, "abc"},
        {"a reserved byte", TextEncoding::Cp932, QString(QChar(0x1A)), 1, ""},
        {"Japanese past the code page's limit", TextEncoding::Cp932, QStringLiteral("あい"), 1,
         "あ"},
        {"Japanese in UTF-8", TextEncoding::Utf8, QStringLiteral("あいうえ"), 1, "あいう"},
        // Whether the file can hold them is asked at OK.
        {"an emoji", TextEncoding::Cp932, QStringLiteral("a😀b"), 0, "a😀b"},
        {"accented letters", TextEncoding::Cp932, QStringLiteral("üßé"), 0, "üßé"},
    };
    for (const auto& c : cases) {
        MemoTextEdit box(codec);
        // The limit is 3 in both encodings, but counted differently. In CP932 "あ" takes 2, so "い"
        // would make 4 and is refused; for a UTF-8 file each character counts 1, and three of the
        // four fit. The emoji and the accented letters fit in the CP932 rows as well, counting no
        // more than 1 each.
        box.setLimit(3, c.encoding);
        QSignalSpy refused(&box, &MemoTextEdit::refused);
        // One key a character, an emoji's two halves together.
        for (char32_t ch : c.typed.toUcs4()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                            QString::fromUcs4(&ch, 1));
            QApplication::sendEvent(&box, &press);
        }
        // Checked straight after the last key, with no event loop in between. As a refused key is
        // the last of its row, its sign is still on the box when the colours are compared below.
        EXPECT_EQ(refused.count(), c.refusals) << c.name;
        EXPECT_EQ(box.memoText(), c.kept) << c.name;
        // The sign shows on the box, not only as a sound.
        EXPECT_EQ(
            box.viewport()->palette().color(QPalette::Base) != box.palette().color(QPalette::Base),
            c.refusals > 0)
            << c.name;
    }
}

TEST_F(Editing, PastingIsCutAtTheLimitAndLeavesOutOnlyTheReservedBytes) {
    MemoWindow* memo = existing("1");
    TemporaryStore unicode(TextEncoding::Utf8);
    host.store = &unicode.store;
    // Yes, should it ask: a question left open would hold the test up.
    MessageBoxAnswer noQuestion(QMessageBox::Yes);
    // The pasted literal is split after \x1A because the "d" that follows is a hex digit and would
    // be read as part of the escape.
    edit(memo, false, [&](MemoDialog* d) {
        // A lone LF, a no-break space, reserved bytes and a CR LF.
        QApplication::clipboard()->setText(
            QStringLiteral("a\nb\u00A0c\x01\x03\x1A"
                           "d\r\ne"));
        d->textBox()->paste();
        click(d, IDC_MEMO_OK);
    });
    // The lone LF has become CR LF, the existing CR LF is not doubled, and the no-break space
    // stays; only the three reserved bytes are gone.
    EXPECT_EQ(memo->windowText(), "1a\r\nb\u00A0cd\r\ne");
    EXPECT_FALSE(noQuestion.seen());

    MemoWindow* second = existing("1");
    edit(second, false, [&](MemoDialog* d) {
        // A paste that is too long is cut, not refused whole: of 300 characters the first 256 go
        // in.
        QApplication::clipboard()->setText(QString(300, QLatin1Char('x')));
        d->textBox()->paste();
        click(d, IDC_MEMO_OK);
    });
    EXPECT_EQ(second->windowText(), "1" + std::string(256, 'x'));
}

TEST_F(Editing, ALongerStoredTextIsShownAndReadBackWhole) {
    // 300 bytes with a line break and a byte that is not CP932.
    std::string text = "4" + MemoTextCodec().decode(
                                 std::string(150, 'q') + "\r\n" + std::string(147, 'w') + "\x80",
                                 TextEncoding::Cp932);
    // At 300 bytes this is over the 256 that can be typed. The limit holds back new input but must
    // not shorten what the file already had, or merely opening the memo and pressing OK would lose
    // text.
    MemoWindow* memo = existing(text);
    MessageBoxAnswer noQuestion(QMessageBox::Yes);
    QString shown;
    edit(memo, false, [&](MemoDialog* d) {
        shown = d->textBox()->toPlainText();
        click(d, IDC_MEMO_OK);
    });
    // One less than the 300 bytes: the box holds the line break as a single character, and the
    // invalid byte shows as one too.
    EXPECT_EQ(shown.size(), 150 + 1 + 147 + 1);
    EXPECT_EQ(memo->windowText(), text);

    // Edited, the invalid byte still comes back as it was.
    edit(memo, false, [&](MemoDialog* d) {
        // Removes the first "q" through a cursor, so the text stays over the limit while being
        // edited; the shorter text must be taken as it is.
        QTextCursor cursor = d->textBox()->textCursor();
        cursor.movePosition(QTextCursor::Start);
        cursor.deleteChar();
        d->textBox()->setTextCursor(cursor);
        click(d, IDC_MEMO_OK);
    });
    // substr(2) skips the old colour code and the deleted "q"; the code is then put back in front.
    EXPECT_EQ(memo->windowText(), "4" + text.substr(2));
    EXPECT_FALSE(noQuestion.seen());  // the byte is the file's own
}

TEST_F(Editing, EveryCharacterCanBeTypedAndAUtf8FileTakesItAsItIs) {
    TemporaryStore unicode(TextEncoding::Utf8);
    host.store = &unicode.store;
    MessageBoxAnswer noQuestion(QMessageBox::Yes);
    const QString typed = QStringLiteral("Grüße café €5 naïve 😀 Ωμέγα 日本");
    MemoWindow* memo = fresh();
    edit(memo, true, [&](MemoDialog* d) {
        type(d->textBox(), typed);
        click(d, IDC_MEMO_OK);
    });
    EXPECT_EQ(memo->windowText(), "1" + typed.toStdString());
    // The title shows the text without the colour code.
    EXPECT_EQ(memo->windowTitle(), typed);
    // 256 characters, a Japanese one counting 1 as any other.
    MemoWindow* full = fresh();
    int length = 0;
    edit(full, true, [&](MemoDialog* d) {
        // For a UTF-8 file the limit counts characters, so 256 of the 300 go in; by CP932 bytes
        // only 128 would.
        type(d->textBox(), QString(300, QChar(0x3042)));
        length = d->textBox()->length();
        click(d, IDC_MEMO_OK);
    });
    EXPECT_EQ(length, 256);
    EXPECT_EQ(full->windowText(), "1" + QString(256, QChar(0x3042)).toStdString());
    EXPECT_FALSE(noQuestion.seen());
}

TEST_F(Editing, AtOkCharactersTheFileLacksAreNamedAndTheMemosMayGoOverToUtf8) {
    const QString typed = QStringLiteral("Grüße €5 日本");
    for (QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "yes" : "no");
        // A store for each answer, because Yes changes its encoding for good. The host is pointed
        // at the new one each round, the former having ended with its loop body.
        TemporaryStore classic(TextEncoding::Cp932);
        host.store = &classic.store;
        MemoWindow* memo = existing("2old");
        MessageBoxAnswer question(answer);
        bool openAfterOk = false;
        QString inBox;
        // Starts as true, so the No round passes only if the second OK inside the script was
        // really tried.
        bool askedAgain = true;
        edit(memo, false, [&](MemoDialog* d) {
            d->textBox()->selectAll();
            type(d->textBox(), typed);
            click(d, IDC_MEMO_OK);
            // click() returns after the question has been answered, so this already tells whether
            // that answer ended the dialog.
            openAfterOk = d->isVisible();
            inBox = d->textBox()->toPlainText();
            if (openAfterOk) {
                // Without the characters the file lacks, OK asks nothing.
                MessageBoxAnswer again(QMessageBox::No);
                d->textBox()->selectAll();
                type(d->textBox(), QStringLiteral("Grue 日本"));
                click(d, IDC_MEMO_OK);
                askedAgain = again.seen();
            }
        });
        // ASSERT, as the checks that follow read the box's text and icon, which mean nothing if it
        // never came up.
        ASSERT_TRUE(question.seen());
        EXPECT_EQ(question.icon(), QMessageBox::Question);
        // Only what CP932 lacks is named, in the order typed: "ü", "ß" and "€" from the text
        // above, but not the plain letters or 日本.
        EXPECT_TRUE(question.text().contains(QStringLiteral("文字: ü ß €\n")))
            << question.text().toStdString();
        EXPECT_TRUE(question.text().contains(classic.file("tacklet.dat.cp932")));
        EXPECT_TRUE(desk->contains(memo));
        if (answer == QMessageBox::Yes) {
            EXPECT_FALSE(openAfterOk);
            EXPECT_EQ(memo->windowText(), "2" + typed.toStdString());
            // The store has changed over already at OK, before anything is written; the file on
            // disk follows with the save below.
            EXPECT_EQ(classic.store.encoding(), TextEncoding::Utf8);
            // The next save writes UTF-8, and keeps the classic file first.
            const std::vector<MemoRecord> records = desk->records();
            ASSERT_TRUE(classic.store.save(records).ok);
            EXPECT_EQ(testing::readFile(classic.file("tacklet.dat")),
                      formatDataFile(records, TextEncoding::Utf8));
            // The copy has to be byte for byte the file loaded at the start, so that nothing is
            // lost by going over to UTF-8.
            EXPECT_EQ(testing::readFile(classic.file("tacklet.dat.cp932")), classic.fileBytes);
        } else {
            // Back in the dialog with the text as typed, and the file as it was.
            EXPECT_TRUE(openAfterOk);
            EXPECT_EQ(inBox, typed);
            EXPECT_FALSE(askedAgain);
            EXPECT_EQ(memo->windowText(), "2Grue 日本");
            EXPECT_EQ(classic.store.encoding(), TextEncoding::Cp932);
            ASSERT_TRUE(classic.store.save(desk->records()).ok);
            EXPECT_EQ(encodingOf(testing::readFile(classic.file("tacklet.dat"))),
                      TextEncoding::Cp932);
            // With the encoding unchanged, a save makes no copy under the other name.
            EXPECT_FALSE(QFile::exists(classic.file("tacklet.dat.cp932")));
        }
        desk->destroyAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Editing, WhileADialogIsOpenOtherRequestsDoNothingButMemosStillMove) {
    MemoWindow* memo = existing("1first");
    MemoWindow* other = existing("2second", {400, 300, 120, 50});
    // Both start at results that a refusal cannot give, so the values checked below must have come
    // from the calls made in the script.
    EditOutcome second = EditOutcome::Changed;
    CreateOutcome created = CreateOutcome::Created;
    bool busyDuringDialog = false;
    int dialogsOpen = 0;
    edit(memo, false, [&](MemoDialog* d) {
        busyDuringDialog = desk->dialogBusy().dialogOpen();
        // Called from inside the first dialog's script. It has to return at once: a second dialog
        // would wait for an answer that this script, still busy, could not give.
        second = flow->run(other, false);
        created = desk->createNewMemo().outcome;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Adds 1 for each visible MemoDialog. The visibility test leaves out dialogs that have
            // ended but are not yet deleted.
            dialogsOpen += qobject_cast<MemoDialog*>(w) != nullptr && w->isVisible();
        }
        // Dragging works as always.
        QPoint from(60, 25);
        // The point (60, 25) lies inside the 120 by 50 memo. Moving by (30, 20) with the button
        // held takes the window from (400, 300) to (430, 320).
        QMouseEvent press(QEvent::MouseButtonPress, from, other->pos() + from, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(other, &press);
        QMouseEvent move(QEvent::MouseMove, from + QPoint(30, 20),
                         other->pos() + from + QPoint(30, 20), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(other, &move);
        click(d, IDC_MEMO_CANCEL);
    });
    EXPECT_TRUE(busyDuringDialog);
    EXPECT_EQ(second, EditOutcome::NotRun);
    EXPECT_EQ(created, CreateOutcome::Refused);
    EXPECT_EQ(dialogsOpen, 1);
    EXPECT_EQ(other->pos(), QPoint(430, 320));
    EXPECT_TRUE(other->isVisible());
    // The refused creation left no hidden memo behind.
    EXPECT_EQ(desk->count(), 2u);
}

TEST_F(Editing, ANewMemoWhoseFirstEditCannotOpenIsRemoved) {
    MemoWindow* memo = fresh();
    // Keeps the busy mark for the rest of the test, so run() cannot open its dialog. A new memo
    // has never been shown, so it is removed instead of staying hidden on the desk; a stored memo
    // refused in the same way stays.
    DialogBusy::Scope open(desk->dialogBusy());
    EXPECT_EQ(flow->run(memo, true), EditOutcome::NotRun);
    EXPECT_FALSE(desk->contains(memo));
}

// Two new memos may wait at once (one from a command, one from the icon, before either edit
// opens): neither is the user's yet, and each keeps what its own first edit starts with.
TEST_F(Editing, EveryNewMemoWaitingForItsFirstEditIsNoMemoOfTheUsersYet) {
    existing("1stored");
    const CreatedMemo given = desk->createNewMemo({"given", "launch-1"});
    ASSERT_EQ(given.outcome, CreateOutcome::Created);
    MemoWindow* plain = fresh();
    EXPECT_TRUE(desk->newMemoWaiting());
    // records() is what gets saved, so a waiting memo must not be in it: only "1stored" counts,
    // although the desk holds three memos.
    EXPECT_EQ(desk->records().size(), 1u);
    EXPECT_EQ(desk->firstEditOf(given.memo).presetText, "given");
    EXPECT_EQ(desk->firstEditOf(given.memo).startupId, "launch-1");
    EXPECT_EQ(desk->firstEditOf(plain).presetText, "");
    // One's edit opens and is cancelled: the other still waits, and is still not the user's.
    edit(given.memo, true, [&](MemoDialog* d) {
        // Checked while the first dialog is open: opening one memo's edit must not confirm the
        // other.
        EXPECT_TRUE(desk->unconfirmed(plain));
        EXPECT_EQ(desk->records().size(), 1u);
        click(d, IDC_MEMO_CANCEL);
    });
    // Cancelling removed only the memo being edited, so the plain one keeps this true until it is
    // destroyed below.
    EXPECT_TRUE(desk->newMemoWaiting());
    EXPECT_EQ(desk->records().size(), 1u);
    desk->destroyMemo(plain);
    EXPECT_FALSE(desk->newMemoWaiting());
}

TEST_F(Editing, ControlsSitAtTheirTemplateGeometry) {
    MemoDialog dialog(MemoDialogInput{}, settings, desk->codec(), nullptr, &host.owner);
    BaseUnits u = dialog.baseUnits();
    // With base units of 0 the expected rectangles would shrink to nothing and the comparisons
    // would mean little, so the test stops here.
    ASSERT_GT(u.x, 0);
    ASSERT_GT(u.y, 0);
    // Turns the template's dialog units into pixels with the dialog's own base units, so the
    // expected places follow whatever font the system gives.
    auto px = [&](int x, int y, int cx, int cy) {
        PixelRect r = dialogRectToPixels(x, y, cx, cy, u);
        return QRect(r.x, r.y, r.width, r.height);
    };
    EXPECT_EQ(dialog.size(), px(0, 0, 210, 108).size());
    EXPECT_EQ(dialog.control(IDC_MEMO_TEXT)->geometry(), px(13, 15, 125, 85));
    EXPECT_EQ(dialog.control(IDC_MEMO_OK)->geometry(), px(151, 32, 50, 14));
    EXPECT_EQ(dialog.control(IDC_MEMO_CANCEL)->geometry(), px(151, 50, 50, 14));
    EXPECT_EQ(dialog.control(IDC_MEMO_DELETE)->geometry(), px(151, 86, 50, 14));
    EXPECT_EQ(dialog.control(IDC_MEMO_AUTOSIZE)->geometry(), px(148, 70, 60, 12));
    // Only the corner of the colour list is held to the template; its width and height are not
    // compared.
    EXPECT_EQ(dialog.control(IDC_MEMO_COLOUR)->geometry().topLeft(), px(151, 15, 50, 45).topLeft());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("メモの編集"));
    EXPECT_EQ(dialog.control<QPushButton>(IDC_MEMO_OK)->text(), QStringLiteral("&OK"));
    EXPECT_EQ(dialog.control<QPushButton>(IDC_MEMO_CANCEL)->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    EXPECT_EQ(dialog.control<QPushButton>(IDC_MEMO_DELETE)->text(), QStringLiteral("消去"));
    EXPECT_TRUE(dialog.control<QPushButton>(IDC_MEMO_OK)->isDefault());
    // Tab order follows the template: text, OK, cancel, delete, colours, auto-size.
    QWidget* w = dialog.control(IDC_MEMO_TEXT);
    for (int id :
         {IDC_MEMO_OK, IDC_MEMO_CANCEL, IDC_MEMO_DELETE, IDC_MEMO_COLOUR, IDC_MEMO_AUTOSIZE}) {
        // The focus chain also holds widgets that cannot take the focus, such as labels or inner
        // parts of controls. Tab passes over them, so the walk does too before comparing.
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus)
            w = w->nextInFocusChain();
        EXPECT_EQ(w, dialog.control(id)) << id;
    }
}

}  // namespace
}  // namespace tacklet
