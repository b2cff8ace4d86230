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

class Cp932;
class ColourCombo;
class MemoTextEdit;

inline constexpr int kMemoTextLimit = static_cast<int>(kMemoTextMaxBytes);

// The init parameter: 1 for a new memo, 2 for an existing one.
inline constexpr int kEditNewMemo = 1;
inline constexpr int kEditExistingMemo = 2;

class MemoDialog : public TemplateDialog {
    Q_OBJECT

  public:
    MemoDialog(TackletState& state, int initParameter, Cp932& cp932, QWidget* owner);

    MemoTextEdit* textBox() const { return text_; }
    // The colour code and text that OK would give the memo now.
    std::string windowTextAsConfirmed() const;
    ColourCombo* colourList() const { return colour_; }

  protected:
    void command(int id) override;

  private:
    TackletState& state_;
    MemoTextEdit* text_ = nullptr;
    ColourCombo* colour_ = nullptr;
    QCheckBox* autoSize_ = nullptr;
};

}  // namespace tacklet
