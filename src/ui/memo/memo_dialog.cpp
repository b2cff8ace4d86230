#include "ui/memo/memo_dialog.h"

#include <QCheckBox>
#include <QPushButton>

#include "core/memo/palette.h"
#include "core/res/string_table.h"
#include "ui/memo/colour_combo.h"
#include "ui/memo/memo_text_edit.h"
#include "ui/platform/message_box.h"
#include "ui/platform/translation.h"

namespace tacklet {

namespace {

// The list entry for a colour code: '2', '3', '4' select entries 1 to 3, anything else entry 0.
int entryForCode(const std::string& memoText) {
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

char codeForEntry(int entry) {
    return entry >= 0 && entry <= 3 ? static_cast<char>('1' + entry) : '5';
}

}  // namespace

MemoDialog::MemoDialog(TackletState& state, int initParameter, Cp932& cp932, QWidget* owner)
    : TemplateDialog(dialogTemplate("memodialog"), owner,
                     [&cp932](const ControlTemplate& c, QWidget* parent) -> QWidget* {
                         if (c.id == IDC_MEMO_TEXT) {
                             return new MemoTextEdit(cp932, parent);
                         }
                         if (c.id == IDC_MEMO_COLOUR) {
                             return new ColourCombo(parent);
                         }
                         return nullptr;
                     }),
      state_(state) {
    text_ = control<MemoTextEdit>(IDC_MEMO_TEXT);
    colour_ = control<ColourCombo>(IDC_MEMO_COLOUR);
    autoSize_ = control<QCheckBox>(IDC_MEMO_AUTOSIZE);

    if (initParameter == kEditNewMemo) {
        state_.MemoDialogIsNew = 1;
        control<QPushButton>(IDC_MEMO_DELETE)->setEnabled(false);
        state_.MemoText.clear();
    } else {
        state_.MemoDialogIsNew = 0;
    }
    text_->setMemoText(state_.MemoText.size() > 1 ? std::string_view(state_.MemoText).substr(1)
                                                  : "");

    QList<QColor> colours;
    for (std::uint32_t c : MemoPalette) {
        colours << QColor(redOf(c), greenOf(c), blueOf(c));
    }
    colour_->setColours(colours);
    // The closed list is one item high; the template's height is for the list when open.
    colour_->resize(colour_->width(), colour_->sizeHint().height());
    colour_->setCurrentIndex(entryForCode(state_.MemoText));

    text_->setByteLimit(kMemoTextLimit);
    if (state_.MemoDialogIsNew) {
        autoSize_->setChecked(true);
        autoSize_->setEnabled(false);
    } else {
        autoSize_->setChecked(state_.AutoSizeChecked == 1);
    }
    text_->setFocus();
}

std::string MemoDialog::windowTextAsConfirmed() const {
    return codeForEntry(colour_->currentIndex()) + text_->memoText();
}

void MemoDialog::command(int id) {
    switch (id) {
        case IDC_MEMO_OK:
            state_.MemoText = windowTextAsConfirmed();
            state_.MemoDialogResult = kDialogOk;
            state_.ResizeAfterEdit =
                state_.MemoDialogIsNew == 1 || state_.AutoSizeChecked == 1 ? 1 : 0;
            done(1);
            return;
        case IDC_MEMO_CANCEL:
            state_.MemoDialogResult = kDialogCancel;
            done(1);
            return;
        case IDC_MEMO_DELETE:
            if (state_.DestroyCheck == 1) {
                if (showMessage(this, interfaceString(IDS_DELETE_CAPTION),
                                interfaceString(IDS_DELETE_TEXT), QMessageBox::Information,
                                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
                                "DeleteConfirmation") != QMessageBox::Ok) {
                    return;
                }
            }
            state_.MemoDialogResult = kDialogDelete;
            done(1);
            return;
        case IDC_MEMO_AUTOSIZE:
            state_.AutoSizeChecked = state_.AutoSizeChecked == 1 ? 0 : 1;
            autoSize_->setChecked(state_.AutoSizeChecked == 1);
            return;
        default:
            // Escape and the close button leave the dialog open.
            return;
    }
}

}  // namespace tacklet
