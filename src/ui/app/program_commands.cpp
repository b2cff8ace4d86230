#include "ui/app/program_commands.h"

#include <algorithm>

#include "ui/app/main_window.h"
#include "ui/app/memo_keeper.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/window_system.h"

namespace tacklet {

void showAllMemos(MemoDesk& desk) {
    desk.showAll();
}

void hideAllMemos(MemoDesk& desk) {
    desk.hideAll();
}

bool anyMemoShown(const MemoDesk& desk) {
    const std::vector<MemoWindow*> memos = desk.memos();
    return std::any_of(memos.begin(), memos.end(),
                       [](const MemoWindow* memo) { return memo->isVisible(); });
}

namespace {

CommandAnswer answerTo(const SaveOutcome& outcome) {
    const FileResult& failed = !outcome.memos.ok ? outcome.memos : outcome.settings;
    if (failed.ok) {
        return {CommandReply::Done, {}, 0};
    }
    return {CommandReply::Failed, failed.path, failed.error};
}

}  // namespace

void ProgramCommands::run(const ProgramCommand& command,
                          const std::function<void(const CommandAnswer&)>& answer) {
    const CommandAnswer done{CommandReply::Done, {}, 0};
    const CommandAnswer busy{CommandReply::Busy, {}, 0};
    Session& session = window_.session();
    if (window_.desk().dialogBusy().dialogOrMessageOpen() || session.quitting()) {
        window_.windowSystem().endLaunch(command.startupId);
        answer(busy);
        return;
    }
    // The launch ends with the new memo's dialog, or here: no other command shows a window of
    // its own.
    if (command.kind != CommandKind::New) {
        window_.windowSystem().endLaunch(command.startupId);
    }
    MemoDesk& desk = window_.desk();
    switch (command.kind) {
        case CommandKind::None:
            answer(done);
            return;
        case CommandKind::New:
            // Made now, with its text, or refused: a new memo still waiting for its first
            // edit takes no other one beside it.
            if (window_.newMemoWithText(command.text, command.startupId)) {
                answer(done);
            } else {
                window_.windowSystem().endLaunch(command.startupId);
                answer(busy);
            }
            return;
        case CommandKind::ShowAll:
            showAllMemos(desk);
            answer(done);
            return;
        case CommandKind::HideAll:
            hideAllMemos(desk);
            answer(done);
            return;
        case CommandKind::Toggle:
            if (anyMemoShown(desk)) {
                hideAllMemos(desk);
            } else {
                showAllMemos(desk);
            }
            answer(done);
            return;
        case CommandKind::Save:
            // Answered once the memos are on the disk, with the file and the reason when not.
            session.saveInBackground(
                SaveTrigger::CommandLine,
                [answer](const SaveOutcome& outcome) { answer(answerTo(outcome)); });
            return;
        case CommandKind::Restore: {
            const MemoKeeper::Restored restored = window_.memoKeeper().restoreLast();
            answer(restored.restored ? CommandAnswer{CommandReply::Done, {}, 0, restored.firstLine}
                                     : CommandAnswer{CommandReply::NothingToRestore, {}, 0});
            return;
        }
        case CommandKind::Quit:
            // Ends only when everything is saved; else it says why and the program runs on.
            session.quitOnCommand(
                [answer](const SaveOutcome& outcome) { answer(answerTo(outcome)); });
            return;
    }
    answer({CommandReply::Refused, {}, 0});
}

}  // namespace tacklet
