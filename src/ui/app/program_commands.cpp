#include "ui/app/program_commands.h"

#include <algorithm>

#include "ui/app/main_window.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_window.h"

namespace tacklet {

void showAllMemos(MemoDesk& desk) {
    // From the back: each comes to the front in turn, so the front one ends in front again.
    std::vector<MemoWindow*> memos = desk.memos();
    std::reverse(memos.begin(), memos.end());
    for (MemoWindow* memo : memos) {
        // One the window manager minimised comes back too.
        memo->setWindowState(memo->windowState() & ~Qt::WindowMinimized);
        memo->show();
        memo->raise();
        desk.toFront(memo);
    }
}

void hideAllMemos(MemoDesk& desk) {
    for (MemoWindow* memo : desk.memos()) {
        memo->hide();
    }
}

bool anyMemoShown(const MemoDesk& desk) {
    const std::vector<MemoWindow*> memos = desk.memos();
    return std::any_of(memos.begin(), memos.end(),
                       [](const MemoWindow* memo) { return memo->isVisible(); });
}

CommandReply ProgramCommands::run(const ProgramCommand& command) {
    if (!window_.commandsEnabled() || window_.session().quitting()) {
        return CommandReply::Busy;
    }
    MemoDesk& desk = window_.desk();
    Session& session = window_.session();
    switch (command.kind) {
        case CommandKind::None:
            return CommandReply::Done;
        case CommandKind::New:
            window_.newMemoWithText(command.text);
            return CommandReply::Done;
        case CommandKind::ShowAll:
            showAllMemos(desk);
            return CommandReply::Done;
        case CommandKind::HideAll:
            hideAllMemos(desk);
            return CommandReply::Done;
        case CommandKind::Toggle:
            if (anyMemoShown(desk)) {
                hideAllMemos(desk);
            } else {
                showAllMemos(desk);
            }
            return CommandReply::Done;
        case CommandKind::Save: {
            // Answered once the memos are on the disk, or the failure has been told.
            bool ok = true;
            QMetaObject::Connection outcome = QObject::connect(
                &session, &Session::saveFinished, [&ok](SaveTrigger, bool saved) { ok = saved; });
            session.save(SaveTrigger::Command);
            session.waitForSaves();
            QObject::disconnect(outcome);
            return ok ? CommandReply::Done : CommandReply::Failed;
        }
        case CommandKind::Quit:
            // As the icon's Close: a save that fails asks whether to end all the same.
            session.closeProgram();
            return session.quitting() ? CommandReply::Done : CommandReply::Failed;
    }
    return CommandReply::Refused;
}

}  // namespace tacklet
