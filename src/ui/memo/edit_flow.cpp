#include "ui/memo/edit_flow.h"

#include <QPointer>
#include <QTextCursor>

#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_dialog.h"
#include "ui/memo/memo_fit.h"
#include "ui/memo/memo_text_edit.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/window_system.h"

namespace tacklet {

EditOutcome EditFlow::run(MemoWindow* memo, bool isNew, std::string_view presetText,
                          const std::string& startupId) {
    if (desk_.dialogBusy().dialogOpen()) {
        desk_.windowSystem().endLaunch(startupId);
        // A new memo whose first edit cannot open would stay hidden and empty for ever.
        if (isNew) {
            desk_.destroyMemo(memo);
        }
        return EditOutcome::NotRun;
    }
    QPointer<MemoWindow> alive(memo);
    MemoDialogOutcome edited;
    {
        DialogBusy::Scope open(desk_.dialogBusy());
        memo->hide();
        MemoDialog dialog({memo->windowText(), isNew, autoSizeChecked_}, desk_.settings(),
                          desk_.codec(), host_.memoStore(), host_.dialogOwner());
        if (!presetText.empty()) {
            dialog.textBox()->setMemoText(presetText);
            // What the user types next goes on from the text given.
            dialog.textBox()->moveCursor(QTextCursor::End);
        }
        // Asked for from the shell or a hotkey: the desktop lets the dialog take the keyboard.
        desk_.windowSystem().showAsLaunch(dialog, startupId);
        // Should the program have to end meanwhile, what the user typed is kept.
        desk_.beginEdit(memo, isNew, [&dialog] { return dialog.windowTextAsConfirmed(); });
        edited = dialog.ask();
        desk_.endEdit();
    }
    autoSizeChecked_ = edited.AutoSizeChecked;
    if (alive.isNull() || !desk_.contains(memo)) {
        return EditOutcome::NotRun;  // the program ended while the dialog was open
    }
    const MemoDialogResult result = edited.result;
    if ((isNew && result == MemoDialogResult::Cancel) ||
        (!isNew && result == MemoDialogResult::Delete)) {
        desk_.destroyMemo(memo);
        return isNew ? EditOutcome::NotRun : EditOutcome::Deleted;
    }
    EditOutcome outcome = EditOutcome::Unchanged;
    if (result == MemoDialogResult::Ok) {
        memo->setWindowText(edited.MemoText);
        // Fitted before it shows, so that a window manager places it at its final size.
        if (edited.ResizeAfterEdit) {
            fitMemo(*memo, desk_);
        }
        outcome = EditOutcome::Changed;
    }
    memo->show();
    memo->activateWindow();
    return outcome;
}

}  // namespace tacklet
