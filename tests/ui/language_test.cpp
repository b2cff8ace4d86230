/*
 * Checks what a user reads in Japanese, the source language, and in English: dialogs, menus,
 * memos, message boxes, error reasons and terminal output; also that saved files stay the same in
 * both. The interface language is state of the whole process, set through useLanguage(), so a test
 * switches it before it makes the widgets it looks at and has "ja" set again when it ends.
 * Terminal texts take a string table as an argument instead. The dialog tests build the program's
 * dialogs through one fixture and compare them with their templates, or the English layout with
 * the Japanese one. Tests that change the locale variables put them back for those that run later
 * in the process.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "core/app/command_line.h"
#include "core/app/command_line_text.h"
#include "core/platform/dialog_template.h"
#include "core/platform/memo_text_codec.h"
#include "core/res/error_text.h"
#include "core/res/resource_ids.h"
#include "core/res/string_table.h"
#include "core/store/data_file.h"
#include "core/store/safe_file.h"
#include "ui/app/main_window.h"
#include "ui/dialogs/about_box.h"
#include "ui/dialogs/font_dialog.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_dialog.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/simple_combo.h"
#include "ui/platform/translation.h"
#include "ui/platform/window_system.h"
#include "ui_helpers.h"

namespace tacklet {
namespace {

using testing::optionsBelow;
using testing::readFile;
using testing::startAndWaitForMemos;
using testing::WhenShown;
using testing::writeFile;

// The interface speaks `language` while this lives, and the source language after.
class InLanguage {
  public:
    // The end of the scope sets "ja", not the language that was in force before, so an inner
    // InLanguage inside another would leave the outer scope in Japanese. Copies are ruled out
    // because the copy's destructor would switch the language back too early.
    explicit InLanguage(const std::string& language) { useLanguage(language); }
    ~InLanguage() { useLanguage("ja"); }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
};

// Kana, kanji and the full- and half-width forms: what an English text never holds.
bool hasJapanese(const QString& text) {
    // Looks at UTF-16 units one by one: 保 is U+4FDD and counts, as does the half-width ｻ, U+FF7B.
    // Both halves of a surrogate pair lie between U+D800 and U+DFFF, outside the three ranges, so
    // a character beyond the first plane is not noticed.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
            (u >= 0xFF00 && u <= 0xFFEF)) {
            return true;
        }
    }
    return false;
}

// Tells a control whose text is empty from one that has no such text, as shownText() returns an
// empty string for both. Must accept the same kinds as shownText().
bool showsText(QWidget* w) {
    return qobject_cast<QAbstractButton*>(w) != nullptr || qobject_cast<QGroupBox*>(w) != nullptr ||
           qobject_cast<QLabel*>(w) != nullptr;
}

// What a control shows as its text, if it shows one.
QString shownText(QWidget* w) {
    // Check boxes, radio buttons and push buttons all come through the first cast. A field or a
    // list falls through to an empty string, which the callers take as nothing to compare or
    // measure.
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return button->text();
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        return group->title();
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return label->text();
    }
    return {};
}

// Whether the style leaves the control's text room enough, measured where the style draws it.
::testing::AssertionResult textFits(QWidget* w) {
    // Measured in the control's own font. With TextShowMnemonic the & of a mnemonic takes no room,
    // so "&Save" is as wide as "Save".
    const QFontMetrics fm(w->font());
    const QString text = shownText(w);
    const int textWidth = fm.size(Qt::TextShowMnemonic, text).width();
    QRect room;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        // A check box and a radio button are abstract buttons too, but part of their width goes to
        // the indicator. Each asks the style for its own contents rectangle; measured as a push
        // button, it would seem to have more room than its text gets.
        QStyle::SubElement element = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox*>(w) != nullptr) {
            element = QStyle::SE_CheckBoxContents;
        } else if (qobject_cast<QRadioButton*>(w) != nullptr) {
            element = QStyle::SE_RadioButtonContents;
        }
        room = w->style()->subElementRect(element, &option, w);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = text;
        option.textAlignment = group->alignment();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label =
            w->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, w);
        // The style may place the title beyond the group box, where it would be clipped, so just
        // the part inside the widget counts as room.
        room = label.intersected(w->rect());
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        room = label->contentsRect();
    }
    // A text exactly as wide as its room still fits. For a widget of another kind both sides are
    // 0.
    if (textWidth <= room.width()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "\"" << text.toStdString() << "\" is " << textWidth << " pixels wide, in "
           << room.width() << " in " << w->metaObject()->className();
}

// The units have to be those of the dialog that holds the control, since the same template numbers
// give other pixels with other base units.
QRect templateRect(const ControlTemplate& c, BaseUnits units) {
    const PixelRect r = dialogRectToPixels(c.x, c.y, c.cx, c.cy, units);
    return {r.x, r.y, r.width, r.height};
}

// The program's four dialogs, as the program makes them.
class Dialogs : public ::testing::Test {
  protected:
    // The font goes into the settings before the desk is made from them. The desk is declared last
    // in the fixture, so it is destroyed before the settings and the window system it was made
    // with.
    Dialogs() {
        settings.MemoFont = systemLogFont();
        desk = std::make_unique<MemoDesk>(windowSystem, settings);
    }

    // Builds the dialog in the language in force at the call, so a test picks the language first.
    // A name that matches none of the three tests gives the about box, which is how "aboutdialog"
    // is served; a new dialog needs a branch here as well as an entry in names(). The caller owns
    // the result and destroys it before the fixture's owner widget goes, although that is its
    // parent.
    std::unique_ptr<TemplateDialog> make(const std::string& name) {
        if (name == "memodialog") {
            return std::make_unique<MemoDialog>(MemoDialogInput{"1memo"}, settings, desk->codec(),
                                                nullptr, &owner);
        }
        if (name == "setupdialog") {
            return std::make_unique<SettingsDialog>(*desk, &owner);
        }
        if (name == "CHOOSEFONTDLG") {
            return std::make_unique<FontDialog>(systemLogFont(), &owner);
        }
        return std::make_unique<AboutBox>(&owner);
    }

    // The same strings are the keys for dialogTemplate(), so a name here has to exist as a
    // template too.
    static std::vector<std::string> names() {
        return {"memodialog", "setupdialog", "CHOOSEFONTDLG", "aboutdialog"};
    }

    QWidget owner;
    WindowSystem windowSystem;
    Settings settings;
    std::unique_ptr<MemoDesk> desk;
};

// What a screen reader reads of every control a user can reach, in each language: a name,
// or for a field the label that names it; the font dialog's lists report their values.
TEST_F(Dialogs, EveryControlIsNamedAndEveryFieldTiedToItsLabel) {
    for (const char* language : {"ja", "en"}) {
        // Set before make(), so that the dialog is built with this language's texts, and undone at
        // the end of each round.
        InLanguage shown(language);
        for (const std::string& name : names()) {
            SCOPED_TRACE(std::string(language) + " " + name);
            std::unique_ptr<TemplateDialog> dialog = make(name);
            // A child widget can count as hidden until its parent has been shown. Without this
            // call the test below could skip the controls and pass without looking at them.
            dialog->show();
            for (const auto& [id, w] : dialog->controls()) {
                // Controls that cannot take the focus, such as plain labels, are not asked for a
                // name of their own; they are met as the labels of the fields they belong to.
                if (w->isHidden() || w->focusPolicy() == Qt::NoFocus) {
                    continue;
                }
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
                ASSERT_NE(a, nullptr) << id;
                const QString named = a->text(QAccessible::Name);
                QStringList labels;
                // The relation gives the objects that label this control, so the list holds the
                // names a screen reader would put before the field.
                for (const auto& [other, relation] : a->relations(QAccessible::Label)) {
                    labels << other->text(QAccessible::Name);
                }
                const QAccessible::Role role = a->role();
                // Holds in both directions: a radio button reports that role, and nothing else
                // does.
                EXPECT_EQ(role == QAccessible::RadioButton,
                          qobject_cast<QRadioButton*>(w) != nullptr)
                    << id;
                if (role == QAccessible::EditableText || role == QAccessible::ComboBox) {
                    // Exactly one label, as none would leave the field unnamed and two would make
                    // the name ambiguous. value(0) gives an empty string for an empty list, so the
                    // next check fails cleanly instead of reading past the end.
                    EXPECT_EQ(labels.size(), 1) << id << " " << named.toStdString();
                    EXPECT_FALSE(labels.value(0).isEmpty()) << id;
                } else {
                    EXPECT_FALSE(named.isEmpty()) << id;
                }
            }
        }
    }
    // The font lists: combo boxes whose value is what their fields hold, each field named by
    // the list's label, as a screen reader announces the field that has the keyboard.
    FontDialog fonts(systemLogFont(), &owner);
    // The language of the loop is gone by now, so this dialog speaks the source language, as the
    // Japanese label expected further down requires.
    for (SimpleCombo* list : {fonts.names(), fonts.styles(), fonts.sizes()}) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::ComboBox);
        EXPECT_FALSE(list->text().isEmpty());
        // The list itself gives its current text both as value and as name; the label's words are
        // found on the edit field inside it, which is what has the keyboard.
        EXPECT_EQ(a->text(QAccessible::Value), list->text());
        EXPECT_EQ(a->text(QAccessible::Name), list->text());
        EXPECT_FALSE(list->edit()->accessibleName().isEmpty());
    }
    EXPECT_EQ(fonts.sizes()->edit()->accessibleName(), QStringLiteral("ｻｲｽﾞ(S):"));
    // A memo: a note named by its text, described by its colour.
    const CreatedMemo made = desk->createStoredMemo("3line one\r\nline two", {10, 10, 100, 40});
    // Has to stop here on failure, because the memo pointer is used right after.
    ASSERT_EQ(made.outcome, CreateOutcome::Created);
    MemoWindow* memo = made.memo;
    QAccessibleInterface* note = QAccessible::queryAccessibleInterface(memo);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->role(), QAccessible::Note);
    // The leading 3 of the stored text is not part of the name: it is the memo's colour, which the
    // description below gives in words. The stored line break \r\n is reported as \n.
    EXPECT_EQ(note->text(QAccessible::Name), QStringLiteral("line one\nline two"));
    EXPECT_EQ(note->text(QAccessible::Description), QStringLiteral("ピンク"));
    {
        InLanguage english("en");
        // The same memo and the same accessible object are asked again after the switch, so the
        // description has to be looked up at each question and not kept from when the memo was
        // made.
        EXPECT_EQ(note->text(QAccessible::Description), QStringLiteral("pink"));
    }
}

// The template is the reference: each control made is compared with the entry at the same index,
// so controls() must keep the template's order.
TEST_F(Dialogs, InTheSourceLanguageEveryControlHasItsTemplateGeometryAndText) {
    for (const std::string& name : names()) {
        SCOPED_TRACE(name);
        const DialogTemplate t = dialogTemplate(name);
        auto dialog = make(name);
        // Taken from the dialog itself, so the expected pixels come from the measure the dialog
        // was laid out with, whatever font the machine gives.
        const BaseUnits u = dialog->baseUnits();
        const PixelRect size = dialogRectToPixels(0, 0, t.cx, t.cy, u);
        EXPECT_EQ(dialog->size(), QSize(size.width, size.height));
        EXPECT_EQ(dialog->windowTitle().toStdString(), t.caption);
        // Fatal, since the loop uses one index for both lists and would read past the shorter one.
        ASSERT_EQ(dialog->controls().size(), t.controls.size());
        for (std::size_t i = 0; i < t.controls.size(); ++i) {
            const ControlTemplate& c = t.controls[i];
            QWidget* w = dialog->controls()[i].second;
            const QRect expected = templateRect(c, u);
            if (qobject_cast<QComboBox*>(w) != nullptr) {
                // A closed list is one item high; the template's height is for it open.
                EXPECT_EQ(w->pos(), expected.topLeft()) << i;
                EXPECT_EQ(w->width(), expected.width()) << i;
            } else {
                EXPECT_EQ(w->geometry(), expected) << i;
            }
            std::string text = labelText(c.text);
            // The first %1 is replaced by the template's argument, both characters of it. A text
            // without the mark is compared as it stands.
            if (const auto at = text.find("%1"); at != std::string::npos) {
                text.replace(at, 2, t.textArgument);
            }
            // Fields and lists are left out: shownText() would give an empty string for them
            // whatever their template says.
            if (showsText(w)) {
                EXPECT_EQ(shownText(w).toStdString(), text) << i;
            }
        }
    }
}

// Lays out each dialog once in Japanese and once in English and compares them control by control.
// The Japanese one stays alive to the end of the round because its outline is needed later.
TEST_F(Dialogs, InEnglishEveryTextIsEnglishAndHasRoomAndTheLayoutStays) {
    for (const std::string& name : names()) {
        SCOPED_TRACE(name);
        const DialogTemplate t = dialogTemplate(name);
        std::vector<QRect> japanese;
        const auto source = make(name);
        for (const auto& [id, w] : source->controls()) {
            japanese.push_back(w->geometry());
        }
        // Comes after the Japanese dialog has been made and measured; from here to the end of the
        // round make() builds in English.
        InLanguage english("en");
        auto dialog = make(name);
        EXPECT_FALSE(dialog->windowTitle().isEmpty());
        EXPECT_FALSE(hasJapanese(dialog->windowTitle())) << dialog->windowTitle().toStdString();
        const QRect inside = dialog->rect();
        std::vector<std::pair<QRect, QRect>> shown;  // where Japanese and English put it
        for (std::size_t i = 0; i < t.controls.size(); ++i) {
            QWidget* w = dialog->controls()[i].second;
            // A control without the visible style takes no space on the screen, so neither its
            // text nor its place counts. The index still moves on, which keeps the three lists in
            // step.
            if (!(t.controls[i].style & WS_VISIBLE)) {
                continue;
            }
            const QString text = shownText(w);
            EXPECT_FALSE(hasJapanese(text)) << text.toStdString();
            if (!text.isEmpty()) {
                EXPECT_TRUE(textFits(w));
            }
            // A control the template leaves partly outside the dialog has nothing to show.
            if (source->rect().contains(japanese[i])) {
                // The whole outline has to lie within the English dialog, which may be wider than
                // the Japanese one.
                EXPECT_TRUE(inside.contains(w->geometry())) << text.toStdString();
            }
            shown.emplace_back(japanese[i], w->geometry());
        }
        // What overlapped still does, what did not still does not, and what lay to the right of
        // a control still does.
        for (const auto& [before, after] : shown) {
            // Every ordered pair is visited, so each control takes both roles: once as the one on
            // the left and once as the one on the right.
            for (const auto& [otherBefore, otherAfter] : shown) {
                // Compares addresses, not rectangles: two controls may have equal rectangles and
                // must still be checked against each other, while a control always overlaps
                // itself.
                if (&before == &otherBefore) {
                    continue;
                }
                EXPECT_EQ(after.intersects(otherAfter), before.intersects(otherBefore));
                // QRect::right() is the last column inside, left + width - 1. A control at 10, 20
                // wide, ends at 29, so a neighbour starting at 30 lies to its right. If English
                // widens the first to 26 it ends at 35, and the neighbour has to start at 36 or
                // later.
                if (otherBefore.left() > before.right()) {
                    EXPECT_GT(otherAfter.left(), after.right());
                }
            }
        }
    }
}

TEST_F(Dialogs, AnEnglishTextWiderThanItsControlWidensTheDialog) {
    // The settings dialog's arrangement buttons say more in English than their template has
    // room for.
    const int before = make("setupdialog")->width();
    // The Japanese width was measured before this line; the dialogs made after it are English.
    InLanguage english("en");
    auto dialog = make("setupdialog");
    EXPECT_GT(dialog->width(), before);
    EXPECT_EQ(dialog->height(), make("setupdialog")->height());
}

// The mnemonic letters of a menu or dialog's texts, with how often each comes.
std::map<int, int> mnemonics(const QStringList& texts) {
    // The key is the whole combination, with letters in upper case: "&Save" gives Alt+S and
    // "保存(&V)" gives Alt+V. Two texts that would answer to the same key therefore meet in one
    // entry, whose count becomes 2. A text without a mnemonic gives an empty sequence and is left
    // out.
    std::map<int, int> letters;
    for (const QString& text : texts) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty()) {
            ++letters[key[0].toCombined()];
        }
    }
    return letters;
}

// Gathers the texts anew on each call, from a window or dialog made in the language then in force,
// so one call per language is enough to compare them.
class Mnemonics : public Dialogs {
  protected:
    // The menu belongs to a running main window, so one is started in a folder of its own. The
    // folder is declared first and so outlives the window. The check on starting is not fatal
    // because a fatal one cannot be used in a function that returns a value.
    QStringList menuTexts() {
        QTemporaryDir dir;
        MainWindow window(windowSystem, settings, optionsBelow(dir.path(), dir.path()));
        EXPECT_TRUE(startAndWaitForMemos(window));
        QStringList texts;
        for (QAction* action : window.systemMenu()->actions()) {
            texts << action->text();
        }
        return texts;
    }

    // Controls without a text add empty strings, which have no mnemonic and so change no count.
    // Hidden controls are included as well.
    QStringList dialogTexts(const std::string& name) {
        QStringList texts;
        auto dialog = make(name);
        for (const auto& [id, w] : dialog->controls()) {
            texts << shownText(w);
        }
        return texts;
    }
};

TEST_F(Mnemonics, EachMenuAndDialogHasAsManyInEnglishAndNoneTwice) {
    std::vector<std::string> places = names();
    // "menu" is not a dialog name; the lambda below sends it to menuTexts() and the other names to
    // dialogTexts().
    places.insert(places.begin(), "menu");
    for (const std::string& place : places) {
        SCOPED_TRACE(place);
        auto texts = [&] { return place == "menu" ? menuTexts() : dialogTexts(place); };
        const std::map<int, int> japanese = mnemonics(texts());
        std::map<int, int> english;
        {
            // The scope ends right after the texts are read, so the next place starts in Japanese
            // again.
            InLanguage language("en");
            english = mnemonics(texts());
        }
        std::size_t japaneseCount = 0;
        // The letters may differ between the languages, S in "&Save" and V in "保存(&V)", so the
        // maps are not compared. No letter may come twice within one language, and the totals must
        // agree, which shows a mnemonic lost in translation.
        for (const auto& [letter, count] : japanese) {
            EXPECT_EQ(count, 1) << QKeySequence(letter).toString().toStdString();
            japaneseCount += static_cast<std::size_t>(count);
        }
        std::size_t englishCount = 0;
        for (const auto& [letter, count] : english) {
            EXPECT_EQ(count, 1) << QKeySequence(letter).toString().toStdString();
            englishCount += static_cast<std::size_t>(count);
        }
        EXPECT_EQ(englishCount, japaneseCount);
    }
}

TEST(English, TheMenuSaysWhatANativeProgramSays) {
    // Declared first, so it is in force when the window builds its menu and is undone after the
    // window is gone.
    InLanguage english("en");
    QTemporaryDir dir;
    WindowSystem windowSystem;
    Settings settings;
    settings.MemoFont = systemLogFont();
    MainWindow window(windowSystem, settings, optionsBelow(dir.path(), dir.path()));
    ASSERT_TRUE(startAndWaitForMemos(window));
    QStringList texts;
    for (QAction* action : window.systemMenu()->actions()) {
        // A separator has no text of its own and is written as "-", so one comparison covers the
        // words, the mnemonics, the order and the grouping of the menu.
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(texts.join(QLatin1Char('|')).toStdString(),
              "&Restore|Ma&ximise|&Move|-|&Close|-|&New...|&Save|&Arrange|"
              "Restore &Deleted Memo|Se&ttings...|-|A&bout Tacklet...");
}

TEST(English, EveryStringOfTheTableAndEveryReasonIsTranslated) {
    InLanguage english("en");
    int texts = 0;
    // Tries every number from 10000 to 10399 and passes over those without a string. A string
    // numbered outside that range is not reached here.
    for (int number = 10000; number < 10400; ++number) {
        const auto id = static_cast<StringId>(number);
        if (loadString(id).empty()) {
            continue;
        }
        ++texts;
        const QString shown = interfaceString(id);
        EXPECT_FALSE(shown.isEmpty()) << id;
        EXPECT_FALSE(hasJapanese(shown)) << id << ": " << shown.toStdString();
        // The placeholders stay, as often as in the source.
        const QString source =
            QString::fromUtf8(loadString(id).data(), static_cast<qsizetype>(loadString(id).size()));
        // A translation may move the placeholders about but not drop or repeat one: a value would
        // be missing from the message, or stand in it twice.
        for (const char* mark : {"%1", "%2", "%3"}) {
            EXPECT_EQ(shown.count(QLatin1String(mark)), source.count(QLatin1String(mark)))
                << id << " " << mark;
        }
    }
    // Without this, a table that gave nothing for the whole range would pass, as the loop would
    // skip every number.
    EXPECT_GT(texts, 0);
    EXPECT_EQ(reasonText(kNotARegularFile).toStdString(),
              "Not a regular file (a FIFO, a device or a socket)");
    EXPECT_FALSE(hasJapanese(reasonText(kLinkTargetMissing)));
}

TEST(Reasons, AreTheProgramsOwnWordsInEveryLanguage) {
    struct Case {
        int error;
        const char* english;
    } cases[] = {
        {EACCES, "No permission"},
        {EPERM, "No permission"},
        {ENOSPC, "The disk is full"},
        {EDQUOT, "The disk quota is used up"},
        {EROFS, "The disk is read-only"},
        {ENOENT, "The file or its folder is not there"},
        {EISDIR, "There is a folder where the file should be"},
        {ENOTDIR, "There is a file where a folder should be"},
        {EIO, "The disk could not be read or written"},
        {EPROTO, "An unexpected error (EPROTO)"},
        {kNotARegularFile, "Not a regular file (a FIFO, a device or a socket)"},
    };
    // Different errors may share their words, as EACCES and EPERM do. EPROTO stands for the errors
    // without words of their own: they get a general sentence with the error's name in brackets.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        {
            InLanguage english("en");
            EXPECT_EQ(reasonText(c.error).toStdString(), c.english);
        }
        // Asked outside the block above, so the source language is back.
        const QString japanese = reasonText(c.error);
        EXPECT_TRUE(hasJapanese(japanese)) << japanese.toStdString();
        // The system's own message must not come through in place of the program's words.
        EXPECT_NE(japanese.toStdString(), std::strerror(c.error));
    }
    EXPECT_TRUE(reasonText(EPROTO).contains(QStringLiteral("(EPROTO)")));
}

// Everything the program can say on the terminal before it has a window, in one language.
std::vector<std::string> terminalTexts(const StringTable& strings) {
    // The test below picks entries by position, so their order is part of its contract: the
    // command lines take 0 to 10, the failed saves with a path are 16 and 17, the filled backup
    // list is 26, and the failed autostart comes last. An entry put in between shifts those
    // numbers.
    MemoTextCodec codec;
    std::vector<std::string> said;
    const std::vector<std::vector<std::string>> lines = {
        {"--help"},
        {"--bogus"},
        {"memo"},
        {"--save=now"},
        {"--save", "--quit"},
        {"--autostart"},
        {"--autostart", "yes"},
        {"-display"},
        {"--new", "\xFF"},
        {"--new", "a\x01"},
        {"--new", std::string(257, 'a')},
    };
    // The last three lines give --new a text it cannot take: a byte that is not valid UTF-8, a
    // control character, and 257 letters where 256 are allowed.
    for (const std::vector<std::string>& args : lines) {
        CommandLine line = parseCommandLine(args, codec, strings, TextEncoding::Cp932);
        // Both streams are joined, so an entry is complete whichever of them the parser writes to.
        said.push_back(line.out + line.err);
    }
    said.push_back(notRunningText(strings));
    for (CommandReply reply : {CommandReply::Busy, CommandReply::Failed, CommandReply::Refused}) {
        said.push_back(replyText(strings, CommandKind::Save, {reply, {}, 0}));
    }
    said.push_back(replyText(strings, CommandKind::Quit, {CommandReply::Failed, {}, 0}));
    for (CommandKind kind : {CommandKind::Save, CommandKind::Quit}) {
        // The same failure told for both commands, since the words differ: after a failed quit the
        // text adds that the program keeps running.
        said.push_back(replyText(strings, kind, {CommandReply::Failed, "/m/tacklet.dat", EISDIR}));
    }
    said.push_back(noAnswerText(strings, strings.text(IDS_ANSWER_CONNECTION_CLOSED)));
    said.push_back(noDisplayText(strings));
    said.push_back(cannotConnectText(strings, ":5"));
    said.push_back(noWaylandPluginText(strings));
    said.push_back(cannotConnectWaylandText(strings, "wayland-0"));
    said.push_back(
        replyText(strings, CommandKind::Restore, {CommandReply::NothingToRestore, {}, 0}));
    said.push_back(replyOutput(strings, CommandKind::Restore, {CommandReply::Done, {}, 0, ""}));
    // The list without any copies has words of its own to check; the next entry has one readable
    // copy with 12 memos and one that could not be opened.
    said.push_back(backupsText(strings, "/s/tacklet/daily/", {}, "/d/tacklet.dat"));
    said.push_back(backupsText(
        strings, "/s/tacklet/daily/",
        {{"2027-01-14", "/s/tacklet/daily/tacklet-2027-01-14.dat", {}, 12},
         {"2027-01-13", "/s/tacklet/daily/tacklet-2027-01-13.dat", {false, "", EACCES}, 0}},
        "/d/tacklet.dat"));
    for (const char* option : {"--backups=all", "--restore=1"}) {
        said.push_back(parseCommandLine({option}, codec, strings, TextEncoding::Cp932).err);
    }
    said.push_back(autostartWrittenText(strings, "/home/u/.config/autostart/tacklet.desktop"));
    said.push_back(autostartRemovedText(strings, "/home/u/.config/autostart/tacklet.desktop"));
    said.push_back(autostartAlreadyOffText(strings, "/home/u/.config/autostart/tacklet.desktop"));
    // The reason is built from the same table as the sentence around it, so both halves are in one
    // language. Stays last, as the test reads it with back().
    said.push_back(autostartFailedText(strings, "/home/u/.config/autostart/tacklet.desktop",
                                       errorText(EROFS, strings)));
    return said;
}

TEST(CommandLine, SaysEverythingInTheLanguageOfTheInterface) {
    // The tables are passed in directly, so neither list depends on the interface language in
    // force.
    const std::vector<std::string> english = terminalTexts(LanguageStrings("en"));
    const std::vector<std::string> japanese = terminalTexts(LanguageStrings("ja"));
    // Fatal, because the loop reads both lists with one index.
    ASSERT_EQ(english.size(), japanese.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
        EXPECT_FALSE(hasJapanese(QString::fromStdString(english[i]))) << english[i];
        // One Japanese character is enough to pass; option names and paths stay in Latin letters
        // within a Japanese sentence.
        EXPECT_TRUE(hasJapanese(QString::fromStdString(japanese[i]))) << japanese[i];
    }
    // As a shell user reads them.
    EXPECT_EQ(english[1],
              "tacklet: unknown option '--bogus'; usage: tacklet [--new [TEXT] | --show-all | "
              "--hide-all | --toggle | --save | --quit | --restore | --backups | "
              "--autostart on|off | --help | --version]\n");
    EXPECT_EQ(
        japanese[1],
        "tacklet: '--bogus' というオプションはありません。使い方: tacklet [--new [テキスト] | "
        "--show-all | --hide-all | --toggle | --save | --quit | --restore | --backups | "
        "--autostart on|off | --help | --version]\n");
    // One letter over the limit: the 257 letters count one each, and 256 would still be accepted.
    EXPECT_EQ(english[10],
              "tacklet: --new: the text counts 257 (a line break and a Japanese character count "
              "2); a memo holds at most 256\n");
    // A save that failed, as a later start tells it.
    EXPECT_EQ(english[16],
              "tacklet: could not save /m/tacklet.dat: There is a folder where the file should "
              "be\n");
    EXPECT_EQ(english[17],
              "tacklet: could not save /m/tacklet.dat: There is a folder where the file should "
              "be; Tacklet keeps running\n");
    // The daily copies, as --backups lists them.
    EXPECT_EQ(english[26],
              "Daily backups (/s/tacklet/daily/):\n"
              "  2027-01-14  memos: 12  /s/tacklet/daily/tacklet-2027-01-14.dat\n"
              "  2027-01-13  unreadable (No permission)  /s/tacklet/daily/tacklet-2027-01-13.dat\n"
              "To go back to the memos as a day began: end Tacklet with tacklet --quit, copy "
              "that day's file to /d/tacklet.dat, then start Tacklet.\n");
    EXPECT_EQ(english.back(),
              "tacklet: cannot change /home/u/.config/autostart/tacklet.desktop: The disk is "
              "read-only\n");
    // Searching backwards from position 0 can match at position 0 alone, so this asks whether the
    // text starts with the usage line and leaves the rest of the help open.
    EXPECT_EQ(english[0].rfind("Usage: tacklet [OPTION]\n", 0), 0u) << english[0];
    EXPECT_EQ(japanese[0].rfind("使い方: tacklet [オプション]\n", 0), 0u) << japanese[0];
}

// The columns a terminal gives a line: two for a wide (East Asian) character.
int columns(const QString& line) {
    // Counts UTF-16 units: "使い方: " takes 3 × 2 + 2 = 8 columns. Each half of a surrogate pair
    // counts 1, so a character beyond the first plane comes to 2.
    int n = 0;
    for (QChar c : line) {
        const char16_t u = c.unicode();
        // The full-width forms end at U+FF60. The half-width kana that follow are left out on
        // purpose, so ｻ, U+FF7B, takes one column, although hasJapanese() counts it as Japanese.
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6);
        n += wide ? 2 : 1;
    }
    return n;
}

TEST(CommandLine, HelpKeepsWithin79ColumnsInEveryLanguage) {
    for (const char* language : {"ja", "en"}) {
        MemoTextCodec codec;
        const CommandLine line =
            parseCommandLine({"--help"}, codec, LanguageStrings(language), TextEncoding::Cp932);
        const QStringList lines = QString::fromStdString(line.out).split(QLatin1Char('\n'));
        // Makes sure there is a help text to measure; an empty output would pass the loop below.
        ASSERT_GT(lines.size(), 10) << language;
        for (const QString& l : lines) {
            EXPECT_LE(columns(l), 79) << language << ": " << l.toStdString();
        }
    }
}

TEST(CommandLine, FollowsTheLocaleBeforeTheInterfaceIsMade) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> locale;
        const char* said;
    } cases[] = {
        {{{"LANG", "en_US.UTF-8"}}, "tacklet: Tacklet is not running\n"},
        {{{"LANG", "ja_JP.UTF-8"}}, "tacklet: Tacklet は動いていません\n"},
        {{{"LANG", "C.UTF-8"}}, "tacklet: Tacklet は動いていません\n"},
        {{{"LANGUAGE", "de:en"}, {"LANG", "ja_JP.UTF-8"}}, "tacklet: Tacklet is not running\n"},
        {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "en_GB.UTF-8"}},
         "tacklet: Tacklet は動いていません\n"},
    };
    // Every variable that can decide the language, not just those a case sets: one left over from
    // the machine could overrule the case.
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<QByteArray> saved;
    for (const char* name : names) {
        // An unset variable comes back as a null array, which the loop at the end tells from a set
        // one.
        saved.push_back(qgetenv(name));
    }
    for (const Case& c : cases) {
        for (const char* name : names) {
            // Cleared before every case, so nothing of the case before remains, such as its
            // LANGUAGE, which takes precedence over LANG.
            qunsetenv(name);
        }
        for (const auto& [name, value] : c.locale) {
            qputenv(name, value);
        }
        // A new table each time, made without a language, reads the environment as it is now. The
        // cases show the order: LANGUAGE before LANG, and LC_MESSAGES before LANG. "de:en" ends at
        // English, and the C locale keeps the source language. The check is not fatal, so the
        // variables are restored even when a case fails.
        EXPECT_EQ(notRunningText(LanguageStrings()), c.said);
    }
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i].isNull()) {
            // A variable that was not set has to be removed again; setting it to an empty value
            // would leave a different environment.
            qunsetenv(names[i]);
        } else {
            qputenv(names[i], saved[i]);
        }
    }
}

TEST_F(Dialogs, MessagesAndButtonsSpeakEnglish) {
    InLanguage english("en");
    // The question before a memo is deleted.
    settings.DestroyCheck = 1;
    // Made after the setting above is switched on, which is what makes the delete button ask
    // first.
    auto dialog = make("memodialog");
    QString title, text;
    QStringList buttons;
    // Set up before the click, because the question has to be answered while it is open. Its words
    // are copied out there, since they are compared only after it has closed.
    WhenShown<QMessageBox> question([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* b : box->buttons()) {
            buttons << b->text();
        }
        // Cancel, so the memo is not deleted.
        box->button(QMessageBox::Cancel)->click();
    });
    dialog->control<QPushButton>(IDC_MEMO_DELETE)->click();
    ASSERT_TRUE(question.ran());
    EXPECT_EQ(title.toStdString(), "Delete memo");
    EXPECT_EQ(text.toStdString(), "This memo will be deleted.");
    // The order of the buttons depends on the platform's style, so they are compared in
    // alphabetical order.
    buttons.sort();
    EXPECT_EQ(buttons.join(QLatin1Char('|')).toStdString(), "Cancel|OK");

    // The font dialog's own words: its styles and what it says of a wrong size.
    FontDialog fonts(systemLogFont(), &owner);
    fonts.names()->edit()->clear();
    // Typed key by key, as a user would do it, so the dialog follows the change of family before
    // its list of styles is read.
    QTest::keyClicks(fonts.names()->edit(), QStringLiteral("DejaVu Sans"));
    QStringList styles;
    for (int i = 0; i < fonts.styles()->list()->count(); ++i) {
        styles << fonts.styles()->list()->item(i)->text();
    }
    EXPECT_TRUE(styles.contains(QStringLiteral("Regular"))) << styles.join('|').toStdString();
    EXPECT_TRUE(styles.contains(QStringLiteral("Bold"))) << styles.join('|').toStdString();
    for (const auto& [size, said] :
         {std::pair{"x", "The size must be a number."},
          std::pair{"5", "The size must be between 10 and 100 points."}}) {
        // The dialog stays open after a refused size, so the field still holds the last attempt;
        // without clearing it the second round would type "x5".
        fonts.sizes()->edit()->clear();
        QTest::keyClicks(fonts.sizes()->edit(), QString::fromLatin1(size));
        // Has to be waiting before the OK button is clicked, as the message box comes up from
        // within that click.
        testing::MessageBoxAnswer answer(QMessageBox::Ok);
        fonts.control<QPushButton>(IDOK)->click();
        EXPECT_TRUE(answer.seen());
        EXPECT_EQ(answer.text().toStdString(), said);
        EXPECT_EQ(answer.title().toStdString(), "Font");
    }
}

// Qt's own texts, as in the memo's edit box: in the interface language too, Japanese included.
TEST(QtTexts, TheEditBoxMenuSpeaksTheLanguageOfTheInterface) {
    // Makes a new edit box and a new menu on every call, so the texts are those of the language in
    // force at that moment.
    auto menuTexts = [] {
        QPlainTextEdit edit;
        edit.setPlainText(QStringLiteral("text"));
        // Qt leaves this menu to the caller to delete, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                // The shortcut follows the text after a tab: "Select All\tCtrl+A" is kept as
                // "Select All".
                texts << action->text().section(QLatin1Char('\t'), 0, 0);  // without its keys
            }
        }
        return texts;
    };
    useLanguage("ja");
    const QStringList japanese = menuTexts();
    // The number of entries is checked first, so that the loop below has something to look at.
    ASSERT_EQ(japanese.size(), 7) << japanese.join(QLatin1Char('|')).toStdString();
    for (const QString& text : japanese) {
        EXPECT_TRUE(hasJapanese(text)) << text.toStdString();
    }
    EXPECT_TRUE(japanese.contains(QStringLiteral("すべてを選択")))
        << japanese.join(QLatin1Char('|')).toStdString();
    InLanguage english("en");
    const QStringList inEnglish = menuTexts();
    for (const QString& text : inEnglish) {
        EXPECT_FALSE(hasJapanese(text)) << text.toStdString();
    }
    EXPECT_TRUE(inEnglish.contains(QStringLiteral("Select All")));
}

TEST(English, ALanguageShowsEnglishWhereItHasNoTranslation) {
    struct Case {
        const char* language;
        const char* save;
    } cases[] = {
        {"en", "&Save"},
        {"ja", "保存(&V)"},
        {"xx", "&Save"},  // a language with nothing translated at all
        {"ja", "保存(&V)"},
    };
    for (const Case& c : cases) {
        // No InLanguage here, since the cases themselves switch back and forth. Japanese after
        // "xx" shows that the English fallback does not stick, and as the last case it leaves the
        // source language for the tests that follow.
        useLanguage(c.language);
        EXPECT_EQ(interfaceString(IDS_SAVE).toStdString(), c.save) << c.language;
    }
}

TEST(English, TheLocaleChoosesItAndTheSourceComesBack) {
    EXPECT_NE(std::find(availableTranslations().begin(), availableTranslations().end(), "en"),
              availableTranslations().end());
    struct Case {
        const char* lang;
        const char* chosen;
        const char* save;
    } cases[] = {
        {"en_US.UTF-8", "en", "&Save"},
        {"ja_JP.UTF-8", "ja", "保存(&V)"},
        {"C", "ja", "保存(&V)"},
        {"de_DE.UTF-8", "en", "&Save"},
    };
    // Saved in the same order as the names in the restoring loop at the end, which steps through
    // both together.
    const QByteArray saved[] = {qgetenv("LANGUAGE"), qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"),
                                qgetenv("LANG")};
    // These three take precedence over LANG, so they have to be out of the way for the cases,
    // which set LANG alone.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        qunsetenv(name);
    }
    for (const Case& c : cases) {
        qputenv("LANG", c.lang);
        // Both the language reported and a text shown are checked, so the choice has to reach the
        // interface as well. German has no translation and gets English, while the C locale gets
        // the source language.
        EXPECT_EQ(useLocaleLanguage(), c.chosen) << c.lang;
        EXPECT_EQ(interfaceString(IDS_SAVE).toStdString(), c.save) << c.lang;
    }
    // The last case leaves English in force, so the source language is set by hand before the
    // variables are put back.
    useLanguage("ja");
    int i = 0;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (saved[i].isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, saved[i]);
        }
        ++i;
    }
}

// The files hold the user's data, never the interface's words.
TEST(Files, ASaveWritesTheSameBytesInEveryLanguage) {
    // One memo has a line break and the other Japanese text and a negative position, so the bytes
    // compared cover more than plain letters.
    const std::string memos = formatDataFile(std::vector<MemoRecord>{
        {100, 80, 120, 40, "1abc\r\nde"},
        {-1, -1, 90, 50, "2日本"},
    });
    std::map<std::string, std::pair<std::string, std::string>> written;
    // Each language gets a fresh folder and a fresh window, so the second run cannot pick up
    // anything the first one wrote.
    for (const char* language : {"ja", "en"}) {
        InLanguage in(language);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("tacklet.dat")), memos);
        WindowSystem windowSystem;
        Settings settings;
        settings.MemoFont = systemLogFont();
        MainWindow window(windowSystem, settings, optionsBelow(dir.path(), dir.path()));
        ASSERT_TRUE(startAndWaitForMemos(window));
        // Changed after the start, so that the settings file has a value to show for the save.
        settings.AlignPos = ArrangeMode::RightTopLeftAligned;
        window.session().saveInBackground(SaveTrigger::Command);
        // The save runs in the background, so the files may be read only after this returns.
        window.session().waitForSaves();
        // The first of the pair is the data file, the second the settings file; both are read
        // while the window and its folder still exist.
        written[language] = {readFile(dir.filePath(QStringLiteral("tacklet.dat"))),
                             readFile(dir.filePath(QStringLiteral("config/tacklet/tacklet.ini")))};
    }
    // This check and the next make sure the Japanese run really holds the memo's text and the
    // changed setting. Without them, two runs that both came back empty would be equal and pass
    // the last comparison.
    EXPECT_NE(written["ja"].first.find("\x93\xfa\x96\x7b"), std::string::npos);
    EXPECT_NE(written["ja"].second.find("AlignPos=1014"), std::string::npos);
    EXPECT_EQ(written["en"], written["ja"]);
}

}  // namespace
}  // namespace tacklet
