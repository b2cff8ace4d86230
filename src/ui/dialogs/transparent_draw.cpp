/*
 * Stretches the picture into an off-screen image, clears the pixels of the key colour there, and
 * composes what is left over the destination in one draw.
 */
#include "ui/dialogs/transparent_draw.h"

#include <QPainter>

namespace tacklet {

int transparentDraw(QPainter& destination, int x, int y, int width, int height,
                    const QImage& source, int sourceWidth, int sourceHeight, QRgb key) {
    // The stretched picture and its mask in one: fully transparent where the key colour is.
    QImage masked(width, height, QImage::Format_ARGB32_Premultiplied);
    if (masked.isNull()) {
        return 0;
    }
    masked.fill(Qt::transparent);
    {
        // The block ends this painter before scanLine() touches the pixels. No smooth scaling is
        // asked for, so key pixels are not blended with their neighbours and the exact comparison
        // below still finds them.
        QPainter stretch(&masked);
        stretch.setCompositionMode(QPainter::CompositionMode_Source);
        stretch.drawImage(QRect(0, 0, width, height), source,
                          QRect(0, 0, sourceWidth, sourceHeight));
    }
    // Alpha is ignored on both sides: key 0x00FF00FF matches pixel 0xFFFF00FF.
    const QRgb keyColour = key & RGB_MASK;
    for (int row = 0; row < height; ++row) {
        auto* pixel = reinterpret_cast<QRgb*>(masked.scanLine(row));
        for (int column = 0; column < width; ++column, ++pixel) {
            if ((*pixel & RGB_MASK) == keyColour) {
                *pixel = 0;
            }
        }
    }
    destination.save();
    destination.setCompositionMode(QPainter::CompositionMode_SourceOver);
    destination.drawImage(QPoint(x, y), masked);
    destination.restore();
    return 1;
}

}  // namespace tacklet
