#include "ui/dialogs/settings_dialog.h"

#include <QAbstractButton>

#include "ui/dialogs/font_dialog.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_fit.h"

namespace tacklet {

SettingsDialog::SettingsDialog(MemoDesk& desk, QWidget* owner)
    : TemplateDialog(dialogTemplate("setupdialog"), owner),
      desk_(desk),
      state_(desk.state()),
      align_(state_.AlignPos),
      confirm_(state_.DestroyCheck),
      adjust_(state_.AdjustAfterFont) {
    showAlign();
    control<QAbstractButton>(IDC_SET_CONFIRM_DELETE)->setChecked(confirm_ == 1);
    control<QAbstractButton>(IDC_SET_ADJUST_AFTER_FONT)->setChecked(adjust_ == 1);
}

void SettingsDialog::showAlign() {
    // A value outside the three modes leaves every button clear.
    for (int id :
         {IDC_ALIGN_LEFT_TOP, IDC_ALIGN_RIGHT_TOP_LEFTALIGNED, IDC_ALIGN_RIGHT_TOP_RIGHTALIGNED}) {
        control<QAbstractButton>(id)->setChecked(id == align_);
    }
}

void SettingsDialog::chooseFont() {
    FontDialog dialog(state_.MemoFont, this);
    if (dialog.run() != 1 || dialog.result() == state_.MemoFont) {
        return;
    }
    state_.MemoFont = dialog.result();
    desk_.applyMemoFont();
    // Refits by the stored option, not by this dialog's working copy.
    refreshMemosAfterFontChange(desk_);
    changed_ = true;
}

void SettingsDialog::command(int id) {
    switch (id) {
        case IDC_SET_OK:
            state_.AlignPos = align_;
            state_.DestroyCheck = confirm_;
            state_.AdjustAfterFont = adjust_;
            changed_ = true;
            done(1);
            return;
        case IDC_ALIGN_LEFT_TOP:
        case IDC_ALIGN_RIGHT_TOP_LEFTALIGNED:
        case IDC_ALIGN_RIGHT_TOP_RIGHTALIGNED:
            align_ = id;
            showAlign();
            return;
        case IDC_SET_CONFIRM_DELETE:
            confirm_ = confirm_ == 1 ? 0 : 1;
            control<QAbstractButton>(id)->setChecked(confirm_ == 1);
            return;
        case IDC_SET_FONT:
            chooseFont();
            return;
        case IDC_SET_ADJUST_AFTER_FONT:
            adjust_ = adjust_ == 1 ? 0 : 1;
            control<QAbstractButton>(id)->setChecked(adjust_ == 1);
            return;
        default:
            // Cancel, Escape and the close button.
            done(0);
            return;
    }
}

}  // namespace tacklet
