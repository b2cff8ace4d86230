// "メモの編集": the one dialog through which a memo's text and colour change and through which a
// memo is deleted. It reads and writes the shared MemoText and its result flags.
#pragma once

#include "core/memo/memo_text.h"
#include "core/res/resource_ids.h"
#include "core/store/tacklet_state.h"
#include "ui/platform/template_dialog.h"

class QCheckBox;
class QPushButton;

namespace tacklet {

class ColourCombo;
class DataStore;
class MemoTextCodec;
class MemoTextEdit;

inline constexpr int kMemoTextLimit = static_cast<int>(kMemoTextMaxLength);

// The init parameter: 1 for a new memo, 2 for an existing one.
inline constexpr int kEditNewMemo = 1;
inline constexpr int kEditExistingMemo = 2;

class MemoDialog : public TemplateDialog {
    Q_OBJECT

  public:
    // `store`: the memos' store, whose file says which characters a memo can hold and which
    // takes the user's choice of UTF-8; without one, code page 932.
    MemoDialog(TackletState& state, int initParameter, MemoTextCodec& codec, DataStore* store,
               QWidget* owner);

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

    TackletState& state_;
    MemoTextCodec& codec_;
    DataStore* store_;
    MemoTextEdit* text_ = nullptr;
    ColourCombo* colour_ = nullptr;
    QCheckBox* autoSize_ = nullptr;
};

}  // namespace tacklet
