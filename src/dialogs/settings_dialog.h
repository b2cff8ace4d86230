// "Tackletの設定": the arrangement mode and the two options, and the way to the font dialog.
// The options take effect with OK; a font chosen takes effect at once.
#pragma once

#include "app/app_state.h"
#include "platform/template_dialog.h"

namespace tacklet {

class MemoDesk;

inline constexpr int IDC_SET_OK = 1001;
inline constexpr int IDC_SET_CANCEL = 1002;
inline constexpr int IDC_ALIGN_LEFT_TOP = 1013;
inline constexpr int IDC_ALIGN_RIGHT_TOP_LEFTALIGNED = 1014;
inline constexpr int IDC_ALIGN_RIGHT_TOP_RIGHTALIGNED = 1015;
inline constexpr int IDC_SET_CONFIRM_DELETE = 1016;
inline constexpr int IDC_SET_FONT = 1017;
inline constexpr int IDC_SET_ADJUST_AFTER_FONT = 1018;

class SettingsDialog : public TemplateDialog {
    Q_OBJECT

  public:
    SettingsDialog(MemoDesk& desk, QWidget* owner);

    // The working copies, kept while the dialog is open.
    int align() const { return align_; }
    int confirm() const { return confirm_; }
    int adjust() const { return adjust_; }

    // Whether the options were applied or the memo font changed.
    bool changedAnything() const { return changed_; }

  protected:
    void command(int id) override;

  private:
    void showAlign();
    void chooseFont();

    MemoDesk& desk_;
    TackletState& state_;
    int align_;
    int confirm_;
    int adjust_;
    bool changed_ = false;
};

}  // namespace tacklet
