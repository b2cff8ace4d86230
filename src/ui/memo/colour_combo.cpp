/*
 * Shows a list of colours as painted swatches. setColours() stores each colour as its item's user
 * data; the delegate, for the open list, and paintEvent(), for the closed box, read it back and
 * draw through the same paintSwatch(), so both look alike.
 */
#include "ui/memo/colour_combo.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace tacklet {

void ColourSwatchDelegate::paintSwatch(QPainter* painter, const QRect& item, const QColor& colour,
                                       bool selected) {
    // The order matters, as each step paints over the last. In an item 20 wide the colour covers
    // the middle 16; the frame is drawn 19 wide because a one-pixel pen adds a pixel, which leaves
    // a white ring one pixel wide between them.
    painter->fillRect(item, Qt::white);
    painter->fillRect(item.adjusted(2, 2, -2, -2), colour);
    painter->setPen(selected ? Qt::black : Qt::white);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(item.adjusted(0, 0, -1, -1));
}

void ColourSwatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // paintSwatch() changes pen and brush, and the view goes on using this painter.
    painter->save();
    paintSwatch(painter, option.rect, index.data(Qt::UserRole).value<QColor>(),
                option.state & QStyle::State_Selected);
    painter->restore();
}

QSize ColourSwatchDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Items have the height of a line of the system font.
    return {option.rect.width(), option.fontMetrics.height()};
}

ColourCombo::ColourCombo(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new ColourSwatchDelegate(this));
}

void ColourCombo::setColours(const QList<QColor>& colours, const QStringList& names) {
    clear();
    for (qsizetype i = 0; i < colours.size(); ++i) {
        // A list of names shorter than the colours leaves the rest unnamed.
        addItem(i < names.size() ? names[i] : QString(), colours[i]);
    }
}

QColor ColourCombo::colourAt(int index) const {
    return itemData(index, Qt::UserRole).value<QColor>();
}

void ColourCombo::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // With no current item the index is -1 and the field stays bare.
    if (currentIndex() >= 0) {
        QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                              QStyle::SC_ComboBoxEditField, this);
        ColourSwatchDelegate::paintSwatch(&painter, field, colourAt(currentIndex()), hasFocus());
    }
}

}  // namespace tacklet
