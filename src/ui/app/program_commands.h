// What the commands of a second start do in the running program. Like the icon's commands,
// none of them runs while a dialog or a message box of the program is open: they are refused,
// and nothing changes. Each is answered as soon as it is done, and none waits for the user.
#pragma once

#include <functional>

#include "core/app/command_message.h"

namespace tacklet {

class MainWindow;
class MemoDesk;

class ProgramCommands {
  public:
    explicit ProgramCommands(MainWindow& window) : window_(window) {}

    // `answer` is called once: at once, or for a save, once the memos are on the disk.
    void run(const ProgramCommand& command,
             const std::function<void(const CommandAnswer&)>& answer);

  private:
    MainWindow& window_;
};

// Every memo shown and brought to the front, in the order they stand; held ones of a start too.
void showAllMemos(MemoDesk& desk);
// Every memo hidden, and no held one of a start shown later; hidden memos are saved as ever.
void hideAllMemos(MemoDesk& desk);
bool anyMemoShown(const MemoDesk& desk);

}  // namespace tacklet
