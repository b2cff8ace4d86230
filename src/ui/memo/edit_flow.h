// Editing a memo: the memo hides, "メモの編集" opens, and afterwards the memo comes back with its
// new text (fitted to it where asked) or is removed.
#pragma once

#include <string>
#include <string_view>

class QWidget;

namespace tacklet {

class DataStore;
class MemoDesk;
class MemoWindow;

// What the flow needs of the main window: the dialogs' owner and the memos' store (none before
// they are loaded).
class DialogHost {
  public:
    virtual ~DialogHost() = default;
    virtual QWidget* dialogOwner() = 0;
    virtual DataStore* memoStore() { return nullptr; }
};

enum class EditOutcome { NotRun, Changed, Unchanged, Deleted };

class EditFlow {
  public:
    EditFlow(MemoDesk& desk, DialogHost& host) : desk_(desk), host_(host) {}

    // `presetText` (a memo text), when given, is what the dialog's text box starts with.
    // `startupId`, when given, is the desktop's launch the dialog is shown for.
    EditOutcome run(MemoWindow* memo, bool isNew, std::string_view presetText = {},
                    const std::string& startupId = {});

    // The dialog's auto-size box, as the last edit left it: it holds for the whole run, and is
    // not stored.
    bool autoSizeChecked() const { return autoSizeChecked_; }

  private:
    MemoDesk& desk_;
    DialogHost& host_;
    bool autoSizeChecked_ = false;
};

}  // namespace tacklet
