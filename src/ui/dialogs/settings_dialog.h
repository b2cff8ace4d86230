// "Tackletの設定": the arrangement mode and the two options, and the way to the font dialog.
// The options take effect with OK; a font chosen takes effect at once.
#pragma once

#include "core/res/resource_ids.h"
#include "core/store/tacklet_state.h"
#include "ui/platform/template_dialog.h"

namespace tacklet {

class MemoDesk;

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
