// "Tackletの設定": the arrangement mode and the two options, and the way to the font dialog.
// The options take effect with OK; a font chosen takes effect at once.
#pragma once

#include "core/res/resource_ids.h"
#include "core/store/settings.h"
#include "ui/platform/template_dialog.h"

namespace tacklet {

class MemoDesk;

class SettingsDialog : public TemplateDialog {
    Q_OBJECT

  public:
    SettingsDialog(MemoDesk& desk, QWidget* owner);

    // The working copies of the options, kept while the dialog is open.
    AlignPosition align() const { return working_.AlignPos; }
    int confirm() const { return working_.DestroyCheck; }
    int adjust() const { return working_.AdjustAfterFont; }

    // Whether the options were applied or the memo font changed.
    bool changedAnything() const { return changed_; }

  protected:
    void command(int id) override;

  private:
    void showAlign();
    void chooseFont();

    MemoDesk& desk_;
    Settings& settings_;
    // Its font is not used: a font chosen takes effect at once.
    Settings working_;
    bool changed_ = false;
};

}  // namespace tacklet
