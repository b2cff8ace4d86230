// "メモの編集": the one dialog through which a memo's text and colour change and through which a
// memo is deleted. It is given the memo's text and returns what the user chose.
#pragma once

#include "core/memo/memo_text.h"
#include "core/res/resource_ids.h"
#include "core/store/settings.h"
#include "ui/platform/template_dialog.h"

class QCheckBox;
class QPushButton;

namespace tacklet {

class ColourCombo;
class DataStore;
class MemoTextCodec;
class MemoTextEdit;

inline constexpr int kMemoTextLimit = static_cast<int>(kMemoTextMaxLength);

// What the dialog starts from.
struct MemoDialogInput {
    std::string MemoText;  // the memo's colour code and text; a new memo starts empty
    bool MemoDialogIsNew = false;
    bool AutoSizeChecked = false;  // the auto-size box, as the last edit left it
};

enum class MemoDialogResult { Ok = 1, Cancel = 2, Delete = 3 };

// What the dialog ends with.
struct MemoDialogOutcome {
    MemoDialogResult result = MemoDialogResult::Cancel;
    std::string MemoText;          // on OK: the colour code and text the memo takes
    bool ResizeAfterEdit = false;  // on OK: the memo is fitted to its new text
    bool AutoSizeChecked = false;  // the auto-size box as the dialog ends, for the next edit
};

// The question before a memo is deleted, when the settings ask for it: the dialog's Delete and
// the window manager's close of a memo ask the same. Whether to delete.
bool deleteConfirmed(QWidget* owner, const Settings& settings);

class MemoDialog : public TemplateDialog {
    Q_OBJECT

  public:
    // `settings` says whether a delete asks first. `store`: the memos' store, whose file says
    // which characters a memo can hold and which takes the user's choice of UTF-8; without
    // one, code page 932.
    MemoDialog(const MemoDialogInput& input, const Settings& settings, MemoTextCodec& codec,
               DataStore* store, QWidget* owner);

    // Runs the dialog until the user ends it.
    MemoDialogOutcome ask();
    // What the dialog has ended with so far (Cancel while it runs).
    const MemoDialogOutcome& outcome() const { return outcome_; }

    MemoTextEdit* textBox() const { return text_; }
    // The colour code and text that OK would give the memo now.
    std::string windowTextAsConfirmed() const;
    ColourCombo* colourList() const { return colour_; }

  protected:
    void command(int id) override;

  private:
    // Whether the data file can hold the text; if not, asks whether to keep the memos in UTF-8
    // from now on. False when the user goes back to the text.
    bool fileTakesText();

    const Settings& settings_;
    const bool isNew_;
    MemoDialogOutcome outcome_;
    MemoTextCodec& codec_;
    DataStore* store_;
    MemoTextEdit* text_ = nullptr;
    ColourCombo* colour_ = nullptr;
    QCheckBox* autoSize_ = nullptr;
};

}  // namespace tacklet
