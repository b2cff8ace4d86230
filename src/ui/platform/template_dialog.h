// A dialog built from its template: every control at its dialog-unit geometry through the
// dialog font's base units, tab order in template order, buttons reporting their ids.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QFont>

#include <functional>
#include <vector>

#include "core/platform/dialog_template.h"
#include "core/platform/dialog_units.h"

namespace tacklet {

// The base units of a font: its average character width and its height.
BaseUnits baseUnitsOf(const QFont& font);

class TemplateDialog : public QDialog {
    Q_OBJECT

  public:
    // Makes the widget for a control, or nothing to get the standard one.
    using ControlFactory = std::function<QWidget*(const ControlTemplate&, QWidget* parent)>;

    // The dialog's font is the template's, else the application's.
    TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* owner,
                   ControlFactory factory = {});

    BaseUnits baseUnits() const { return units_; }
    // Every control with its id, in template order.
    const std::vector<std::pair<int, QWidget*>>& controls() const { return controls_; }
    QWidget* control(int id) const;
    template <typename T>
    T* control(int id) const {
        return qobject_cast<T*>(control(id));
    }

    // Places the dialog, frame included, in the middle of the screen.
    void centre();

    // Runs the dialog modally; its owner is blocked, the rest of the program is not.
    int run();

  protected:
    // A button was pressed, or IDCANCEL for Escape and the close button. The dialog ends only
    // when this calls done().
    virtual void command(int id) = 0;

    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void build(const DialogTemplate& dialogTemplate, const ControlFactory& factory);
    static QWidget* makeControl(const ControlTemplate& control, const QString& label,
                                QWidget* parent);
    // A text wider than its control (a translation, or a font wider than the template was made
    // for): the control and the dialog make room for it.
    void makeRoom(const DialogTemplate& dialogTemplate);
    QMargins windowFrame() const;
    QPoint centredPosition() const;
    void checkPlacement();

    BaseUnits units_;
    std::vector<std::pair<int, QWidget*>> controls_;
    QElapsedTimer placing_;  // since the dialog was shown
    bool centrePending_ = false;
};

}  // namespace tacklet
