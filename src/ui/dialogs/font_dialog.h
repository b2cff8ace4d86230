// "フォントの指定": the program's own font dialog, built from the "CHOOSEFONTDLG" template. It
// offers the screen fonts in sizes from 10 to 100 points and shows a sample of the choice.
#pragma once

#include <QFont>

#include "core/platform/log_font.h"
#include "ui/platform/template_dialog.h"

namespace tacklet {

class SimpleCombo;

// Paints the sample text in the chosen font, centred.
class FontSample : public QWidget {
    Q_OBJECT

  public:
    FontSample(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {}
    void setSampleFont(const QFont& font);
    const QFont& sampleFont() const { return font_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    QFont font_;
};

class FontDialog : public TemplateDialog {
    Q_OBJECT

  public:
    // Starts at `initial`; the fields that the dialog does not show are kept from it.
    FontDialog(const LogFont& initial, QWidget* owner);

    // The font chosen; meaningful after the dialog ended with OK.
    const LogFont& result() const { return result_; }

    SimpleCombo* names() const { return names_; }
    SimpleCombo* styles() const { return styles_; }
    SimpleCombo* sizes() const { return sizes_; }
    FontSample* sample() const { return sample_; }

  protected:
    void command(int id) override;

  private:
    void fillStyles();
    void selectStyleLike(const LogFont& font);
    void fillSizes();
    void updateSample();
    // The font the fields describe, or nothing when they do not describe one.
    std::optional<LogFont> chosenFont(QString* problem, QWidget** field) const;

    LogFont initial_;
    LogFont result_;
    // The fields as the dialog filled them from `initial_`.
    QString initialFamily_;
    QString initialStyle_;
    QString initialSize_;
    bool sizeTyped_ = false;
    int dpi_;
    SimpleCombo* names_ = nullptr;
    SimpleCombo* styles_ = nullptr;
    SimpleCombo* sizes_ = nullptr;
    FontSample* sample_ = nullptr;
};

}  // namespace tacklet
