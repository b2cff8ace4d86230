/*
 * Keeps a line edit and an always visible list in step. Typing, clicking, the arrow keys and the
 * setters each update one or both parts and then emit changed(), which also tells accessibility
 * clients about the new text. The field holds the keyboard focus throughout, and its text is what
 * text() and matchingValue() go by; the list's current row only follows it. Signals of the list
 * are blocked wherever its own handler would report a half-made change.
 */
#include "ui/platform/simple_combo.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

namespace tacklet {

namespace {

// A screen reader sees a combo box whose value is the field's text, as Qt's own combo boxes
// show on this system (their label comes as the "labelled by" relation of the buddy).
class SimpleComboAccessible : public QAccessibleWidget {
  public:
    explicit SimpleComboAccessible(SimpleCombo* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name || t == QAccessible::Value) {
            return static_cast<SimpleCombo*>(widget())->text();
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* simpleComboFactory(const QString& className, QObject* object) {
    // The class name is checked before the cast, since the factory is asked about objects of other
    // classes too.
    if (className == QLatin1String("tacklet::SimpleCombo") && object != nullptr &&
        object->isWidgetType()) {
        return new SimpleComboAccessible(static_cast<SimpleCombo*>(object));
    }
    return nullptr;
}

}  // namespace

SimpleCombo::SimpleCombo(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), list_(new QListWidget(this)) {
    QAccessible::installFactory(simpleComboFactory);
    connect(this, &SimpleCombo::changed, this, [this] {
        // The accessible name is the field's text, so each change of the text is a change of name.
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    });
    setFocusProxy(edit_);
    // A click in the list leaves the keyboard in the field, so typing and the arrow keys go on
    // working.
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit_->installEventFilter(this);
    connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // While the field has the focus its text is left alone here; the click and key handlers
        // write it themselves.
        if (item != nullptr && edit_->text() != item->text() && !edit_->hasFocus()) {
            edit_->setText(item->text());
        }
        emit changed();
    });
    // Needed besides the handler above: clicking the row that is already current changes no
    // current item, yet must put its text back into the field.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        edit_->setText(item->text());
        edit_->selectAll();
        emit changed();
    });
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // The list follows the typing; the field keeps what was typed.
        for (int i = 0; i < list_->count(); ++i) {
            // The first match in list order wins, and an emptied field matches row 0. Without a
            // match the current row stays as it was.
            if (list_->item(i)->text().startsWith(typed, Qt::CaseInsensitive)) {
                QSignalBlocker block(list_);
                list_->setCurrentRow(i);
                list_->scrollToItem(list_->item(i));
                break;
            }
        }
        emit changed();
    });
}

void SimpleCombo::setItems(const QStringList& texts, const QStringList& values) {
    // Clearing and refilling would otherwise emit changed() for rows that come and go. The field
    // keeps its text.
    QSignalBlocker block(list_);
    list_->clear();
    for (int i = 0; i < texts.size(); ++i) {
        auto* item = new QListWidgetItem(texts[i], list_);
        // Items beyond the end of `values` use their text as value: texts A, B, C with the single
        // value 1 get the values 1, B, C.
        item->setData(Qt::UserRole, i < values.size() ? values[i] : texts[i]);
    }
}

QStringList SimpleCombo::texts() const {
    QStringList out;
    for (int i = 0; i < list_->count(); ++i) {
        out << list_->item(i)->text();
    }
    return out;
}

QString SimpleCombo::text() const {
    return edit_->text();
}

void SimpleCombo::setText(const QString& text) {
    edit_->setText(text);
    emit changed();
}

QString SimpleCombo::matchingValue() const {
    // Spaces around the typed text are ignored, but the rest must match a whole item, unlike the
    // prefix match made while typing.
    const QString typed = edit_->text().trimmed();
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->text().compare(typed, Qt::CaseInsensitive) == 0) {
            return list_->item(i)->data(Qt::UserRole).toString();
        }
    }
    return {};
}

bool SimpleCombo::selectValue(const QString& value) {
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->data(Qt::UserRole).toString().compare(value, Qt::CaseInsensitive) ==
            0) {
            // Unblocked, the list would emit changed() before the field has the new text. If no
            // item has the value, row and field stay untouched and nothing is emitted.
            QSignalBlocker block(list_);
            list_->setCurrentRow(i);
            list_->scrollToItem(list_->item(i));
            edit_->setText(list_->item(i)->text());
            emit changed();
            return true;
        }
    }
    return false;
}

void SimpleCombo::resizeEvent(QResizeEvent*) {
    int editHeight = edit_->sizeHint().height();
    edit_->setGeometry(0, 0, width(), editHeight);
    // The list gets what the field leaves: at a height of 200 with a field of 24 it starts at 24
    // and is 176 high. A widget lower than the field gives it height 0, not a negative one.
    list_->setGeometry(0, editHeight, width(), std::max(0, height() - editHeight));
}

bool SimpleCombo::eventFilter(QObject* watched, QEvent* event) {
    // Up and down in the field walk the list.
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        int step = key->key() == Qt::Key_Down ? 1 : key->key() == Qt::Key_Up ? -1 : 0;
        if (step != 0 && list_->count() > 0) {
            // With no current row currentRow() is -1, so Down gives 0 and Up gives -2, clamped to
            // 0: both start at the first item. At either end the row stays put.
            int row = std::clamp(list_->currentRow() + step, 0, list_->count() - 1);
            list_->setCurrentRow(row);
            edit_->setText(list_->item(row)->text());
            edit_->selectAll();
            emit changed();
            // Keeps the line edit from handling the key as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tacklet
