/*
 * Shows one memo's text, colour and auto-size choice for editing and turns the user's commands
 * into an outcome. A memo is one string, its first byte the colour code and the rest the text: the
 * constructor splits it between the colour list and the text box, and windowTextAsConfirmed()
 * joins it again. While ask() runs the dialog, command() fills in outcome_ before it calls done(),
 * so the result is complete when run() returns. OK must first pass fileTakesText(), which may
 * switch the store to Unicode.
 */
#include "ui/memo/memo_dialog.h"

#include <QCheckBox>
#include <QPushButton>

#include "core/memo/palette.h"
#include "core/platform/memo_text_codec.h"
#include "core/res/string_table.h"
#include "core/store/data_store.h"
#include "ui/memo/colour_combo.h"
#include "ui/memo/memo_text_edit.h"
#include "ui/platform/message_box.h"
#include "ui/platform/translation.h"

namespace tacklet {

bool deleteConfirmed(QWidget* owner, const Settings& settings) {
    return !settings.confirmsDelete() ||
           showMessage(owner, interfaceString(IDS_DELETE_CAPTION), interfaceString(IDS_DELETE_TEXT),
                       QMessageBox::Information, QMessageBox::Ok | QMessageBox::Cancel,
                       QMessageBox::Ok, "DeleteConfirmation") == QMessageBox::Ok;
}

namespace {

// The list entry for a colour code: '2', '3', '4' select entries 1 to 3, anything else entry 0.
int entryForCode(std::string_view memoText) {
    if (memoText.empty()) {
        return 0;
    }
    switch (memoText[0]) {
        case '2':
            return 1;
        case '3':
            return 2;
        case '4':
            return 3;
        default:
            return 0;
    }
}

// Entries 0 to 3 give '1' to '4', so entry 2 gives '3'; an index outside the list, such as -1 for
// no selection, gives '5'. entryForCode() turns '5' and unknown codes into entry 0.
char codeForEntry(int entry) {
    return entry >= 0 && entry <= 3 ? static_cast<char>('1' + entry) : '5';
}

// The characters as the question names them: each as it is, or by its code where it shows as
// nothing much (a space, a mark that sits on the character before, a format character).
QString characterList(const std::u32string& characters) {
    // Keeps the question short however much was pasted: after 40 characters an ellipsis stands for
    // the rest.
    constexpr std::size_t kNamed = 40;
    QStringList names;
    for (std::size_t i = 0; i < characters.size() && i < kNamed; ++i) {
        const char32_t c = characters[i];
        const QString one = QString::fromUcs4(&c, 1);
        const QChar::Category category = QChar::category(c);
        const bool plain =
            QChar::isPrint(c) && !QChar::isSpace(c) && category != QChar::Mark_NonSpacing &&
            category != QChar::Mark_Enclosing && category != QChar::Mark_SpacingCombining;
        // At least four hex digits, in capitals: a zero width space, 0x200b, is named U+200B.
        names << (plain ? one
                        : QStringLiteral("U+%1")
                              .arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'))
                              .toUpper());
    }
    if (characters.size() > kNamed) {
        names << QString(QChar(0x2026));
    }
    return names.join(QLatin1Char(' '));
}

}  // namespace

MemoDialog::MemoDialog(const MemoDialogInput& input, const Settings& settings, MemoTextCodec& codec,
                       DataStore* store, QWidget* owner)
    : TemplateDialog(dialogTemplate("memodialog"), owner,
                     [&codec](const ControlTemplate& c, QWidget* parent) -> QWidget* {
                         // The lambda uses the constructor's parameter, not codec_: the base class
                         // is built before the members are.
                         if (c.id == IDC_MEMO_TEXT) {
                             return new MemoTextEdit(codec, parent);
                         }
                         if (c.id == IDC_MEMO_COLOUR) {
                             return new ColourCombo(parent);
                         }
                         return nullptr;
                     }),
      settings_(settings),
      isNew_(input.MemoDialogIsNew),
      codec_(codec),
      store_(store) {
    text_ = control<MemoTextEdit>(IDC_MEMO_TEXT);
    colour_ = control<ColourCombo>(IDC_MEMO_COLOUR);
    autoSize_ = control<QCheckBox>(IDC_MEMO_AUTOSIZE);

    // Carried over at once, so that Cancel and Delete hand the choice on to the next edit too.
    outcome_.AutoSizeChecked = input.AutoSizeChecked;
    const std::string_view memoText = isNew_ ? std::string_view() : input.MemoText;
    if (isNew_) {
        control<QPushButton>(IDC_MEMO_DELETE)->setEnabled(false);
    }
    // "3abc" puts "abc" in the box and selects entry 2 below. The size check also guards
    // substr(1), which throws on an empty view.
    text_->setMemoText(memoText.size() > 1 ? memoText.substr(1) : "");

    QList<QColor> colours;
    QStringList names;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t c = MemoPalette[i];
        colours << QColor(redOf(c), greenOf(c), blueOf(c));
        names << interfaceString(colourNameIdOf(i));
    }
    colour_->setColours(colours, names);
    // The closed list is one item high; the template's height is for the list when open.
    colour_->resize(colour_->width(), colour_->sizeHint().height());
    colour_->setCurrentIndex(entryForCode(memoText));

    text_->setLimit(kMemoTextLimit, store_ ? store_->encoding() : TextEncoding::Cp932);
    // A new memo shows the box ticked and locked, but outcome_ keeps the value it was given:
    // making a memo does not change the choice for later edits.
    if (isNew_) {
        autoSize_->setChecked(true);
        autoSize_->setEnabled(false);
    } else {
        autoSize_->setChecked(outcome_.AutoSizeChecked);
    }
    text_->setFocus();
}

bool MemoDialog::fileTakesText() {
    const TextEncoding encoding = store_ ? store_->encoding() : TextEncoding::Cp932;
    const std::u32string lacking = codec_.lacking(text_->memoText(), encoding);
    if (lacking.empty()) {
        return true;
    }
    // The file there now is kept as it is, should it be one in code page 932 and the first.
    QString kept;
    if (store_ != nullptr && store_->keepsClassicCopy()) {
        kept = interfaceString(IDS_CLASSIC_COPY_KEPT_AS)
                   .arg(QString::fromStdString(store_->directory() + kClassicCopyName));
    }
    // One arg() call fills in both, so a percent sign in the path is not taken for a place marker.
    // `kept` is empty when there is no copy to tell of.
    if (showMessage(this, QStringLiteral("Tacklet"),
                    interfaceString(IDS_KEEP_AS_UNICODE).arg(characterList(lacking), kept),
                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                    "KeepAsUnicodeQuestion") != QMessageBox::Yes) {
        text_->setFocus();
        return false;
    }
    // Without a store there is no file to switch, and Yes just lets the text through.
    if (store_ != nullptr) {
        store_->keepAsUnicode();
    }
    return true;
}

MemoDialogOutcome MemoDialog::ask() {
    // Should the run end without a command setting a result, the outcome is still Cancel.
    run();
    return outcome_;
}

std::string MemoDialog::windowTextAsConfirmed() const {
    // Only reads the controls and asks nothing, so it can be called while the dialog is open; the
    // check for characters the file lacks is left to OK.
    return codeForEntry(colour_->currentIndex()) + text_->memoText();
}

void MemoDialog::command(int id) {
    switch (id) {
        case IDC_MEMO_OK:
            // The user went back to the text: outcome_ is untouched and the dialog stays open.
            if (!fileTakesText()) {
                return;
            }
            outcome_.MemoText = windowTextAsConfirmed();
            outcome_.result = MemoDialogResult::Ok;
            // A new memo is fitted even when the carried-over choice is off, as its locked box
            // shows.
            outcome_.ResizeAfterEdit = isNew_ || outcome_.AutoSizeChecked;
            done(1);
            return;
        case IDC_MEMO_CANCEL:
            outcome_.result = MemoDialogResult::Cancel;
            done(1);
            return;
        case IDC_MEMO_DELETE:
            if (!deleteConfirmed(this, settings_)) {
                return;
            }
            outcome_.result = MemoDialogResult::Delete;
            done(1);
            return;
        case IDC_MEMO_AUTOSIZE:
            // The flag decides and the box follows it, so the two agree after each click.
            outcome_.AutoSizeChecked = !outcome_.AutoSizeChecked;
            autoSize_->setChecked(outcome_.AutoSizeChecked);
            return;
        default:
            // Escape and the close button leave the dialog open.
            return;
    }
}

}  // namespace tacklet
