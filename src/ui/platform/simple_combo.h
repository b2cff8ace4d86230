// A combo box whose list is always shown below its edit field. Typing selects the first
// item that starts with the text; choosing an item puts it into the field.
#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;

namespace tacklet {

class SimpleCombo : public QWidget {
    Q_OBJECT

  public:
    explicit SimpleCombo(QWidget* parent = nullptr);

    // Item texts with their values (the value is what callers look up; the text is shown).
    void setItems(const QStringList& texts, const QStringList& values = {});
    QStringList texts() const;

    QString text() const;
    void setText(const QString& text);
    // The value of the item whose text the field holds exactly (ignoring case), or nothing.
    QString matchingValue() const;
    // Selects the item with this value and shows its text.
    bool selectValue(const QString& value);

    QLineEdit* edit() const { return edit_; }
    QListWidget* list() const { return list_; }

  signals:
    // The field's text changed, by typing or by choosing an item.
    void changed();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* edit_;
    QListWidget* list_;
};

}  // namespace tacklet
