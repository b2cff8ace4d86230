// "メモの編集": the one dialog through which a memo's text and colour change and through which a
// memo is deleted. It reads and writes the shared MemoText and its result flags.
#pragma once

#include "app/app_state.h"
#include "platform/template_dialog.h"

class QCheckBox;
class QPushButton;

namespace tacklet {

class Cp932;
class ColourCombo;
class MemoTextEdit;

inline constexpr int IDC_MEMO_OK = 1001;
inline constexpr int IDC_MEMO_CANCEL = 1002;
inline constexpr int IDC_MEMO_DELETE = 1003;
inline constexpr int IDC_MEMO_TEXT = 1004;
inline constexpr int IDC_MEMO_COLOUR = 1006;
inline constexpr int IDC_MEMO_AUTOSIZE = 1012;

inline constexpr int kMemoTextLimit = 256;

// The init parameter: 1 for a new memo, 2 for an existing one.
inline constexpr int kEditNewMemo = 1;
inline constexpr int kEditExistingMemo = 2;

class MemoDialog : public TemplateDialog {
    Q_OBJECT

  public:
    MemoDialog(TackletState& state, int initParameter, Cp932& cp932, QWidget* owner);

    MemoTextEdit* textBox() const { return text_; }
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
