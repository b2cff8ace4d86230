// What the commands of a second start do in the running program. Like the icon's commands,
// none of them runs while a dialog of the program is open: they are refused, and nothing
// changes.
#pragma once

#include "core/app/command_message.h"

namespace tacklet {

class MainWindow;
class MemoDesk;

class ProgramCommands {
  public:
    explicit ProgramCommands(MainWindow& window) : window_(window) {}

    CommandReply run(const ProgramCommand& command);

  private:
    MainWindow& window_;
};

// Every memo shown and brought to the front, in the order they stand.
void showAllMemos(MemoDesk& desk);
// Every memo hidden; hidden memos are saved as ever.
void hideAllMemos(MemoDesk& desk);
bool anyMemoShown(const MemoDesk& desk);

}  // namespace tacklet
