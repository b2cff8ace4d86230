// The memo colour list: four owner-drawn swatches, no text.
#pragma once

#include <QComboBox>
#include <QStyledItemDelegate>

namespace tacklet {

// A swatch 2 pixels inside the item, framed black when selected and white otherwise.
class ColourSwatchDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static void paintSwatch(QPainter* painter, const QRect& item, const QColor& colour,
                            bool selected);
};

class ColourCombo : public QComboBox {
    Q_OBJECT

  public:
    explicit ColourCombo(QWidget* parent = nullptr);

    // Empties the list, then adds one swatch per colour, in order, each named (what a screen
    // reader says of it; the swatches show no text).
    void setColours(const QList<QColor>& colours, const QStringList& names = {});
    QColor colourAt(int index) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tacklet
