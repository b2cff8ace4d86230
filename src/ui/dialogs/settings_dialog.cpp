/*
 * Edits a private copy of three options and writes them back to the desk's settings only on OK.
 * command() changes the copy first and then sets the buttons from it, so the copy is the state and
 * the buttons only mirror it. The font takes another path: chooseFont() writes it straight into
 * the shared settings, so Cancel does not take it back.
 */
#include "ui/dialogs/settings_dialog.h"

#include <QAbstractButton>

#include <utility>

#include "ui/dialogs/font_dialog.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_fit.h"

namespace tacklet {

namespace {

// The mode each arrangement button stands for.
constexpr std::pair<int, ArrangeMode> kModeButtons[] = {
    {IDC_ALIGN_LEFT_TOP, ArrangeMode::LeftTop},
    {IDC_ALIGN_RIGHT_TOP_LEFTALIGNED, ArrangeMode::RightTopLeftAligned},
    {IDC_ALIGN_RIGHT_TOP_RIGHTALIGNED, ArrangeMode::RightTopRightAligned},
};

}  // namespace

SettingsDialog::SettingsDialog(MemoDesk& desk, QWidget* owner)
    : TemplateDialog(dialogTemplate("setupdialog"), owner),
      desk_(desk),
      settings_(desk.settings()),
      working_(settings_) {
    showAlign();
    control<QAbstractButton>(IDC_SET_CONFIRM_DELETE)->setChecked(working_.confirmsDelete());
    control<QAbstractButton>(IDC_SET_ADJUST_AFTER_FONT)->setChecked(working_.refitsAfterFont());
}

// Sets all three buttons from the copy, so picking one mode also clears the other two.
void SettingsDialog::showAlign() {
    // A value outside the three modes leaves every button clear.
    for (const auto& [id, mode] : kModeButtons) {
        control<QAbstractButton>(id)->setChecked(working_.AlignPos.mode() == mode);
    }
}

void SettingsDialog::chooseFont() {
    // Opened from the shared settings, because the copy's font is out of date once a font has been
    // chosen here.
    FontDialog dialog(settings_.MemoFont, this);
    if (dialog.run() != 1 || dialog.result() == settings_.MemoFont) {
        return;
    }
    // The refresh below is given only the desk, so the new font has to be in the desk's settings
    // before it runs.
    settings_.MemoFont = dialog.result();
    // Refits by the stored option, not by this dialog's working copy.
    refreshMemosAfterFontChange(desk_);
    changed_ = true;
}

void SettingsDialog::command(int id) {
    switch (id) {
        case IDC_SET_OK:
            // Copied field by field: assigning the whole copy would bring back the font from when
            // this dialog opened.
            settings_.AlignPos = working_.AlignPos;
            settings_.DestroyCheck = working_.DestroyCheck;
            settings_.AdjustAfterFont = working_.AdjustAfterFont;
            changed_ = true;
            done(1);
            return;
        case IDC_ALIGN_LEFT_TOP:
        case IDC_ALIGN_RIGHT_TOP_LEFTALIGNED:
        case IDC_ALIGN_RIGHT_TOP_RIGHTALIGNED:
            for (const auto& [button, mode] : kModeButtons) {
                if (button == id) {
                    working_.AlignPos = mode;
                }
            }
            showAlign();
            return;
        case IDC_SET_CONFIRM_DELETE:
            // Any value but 1 is off, and ticking it makes it 1.
            working_.DestroyCheck = working_.confirmsDelete() ? 0 : 1;
            control<QAbstractButton>(id)->setChecked(working_.confirmsDelete());
            return;
        case IDC_SET_FONT:
            chooseFont();
            return;
        case IDC_SET_ADJUST_AFTER_FONT:
            working_.AdjustAfterFont = working_.refitsAfterFont() ? 0 : 1;
            control<QAbstractButton>(id)->setChecked(working_.refitsAfterFont());
            return;
        // changed_ stays as a font choice left it, so changedAnything() can be true after Cancel.
        default:
            // Cancel, Escape and the close button.
            done(0);
            return;
    }
}

}  // namespace tacklet
