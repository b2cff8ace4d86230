// Drawing a picture with one colour left out, so that the window behind shows through.
#pragma once

#include <QImage>
#include <QRgb>

class QPainter;

namespace tacklet {

// Draws the top-left sourceWidth x sourceHeight of `source` stretched to width x height at x, y
// of `destination`. Where the stretched picture has the key colour the destination stays as it
// was; everywhere else it shows the picture. Returns 1 when drawn, 0 when the mask cannot be
// made (a drawn size of zero or less, or no memory for it): then nothing is drawn.
int transparentDraw(QPainter& destination, int x, int y, int width, int height,
                    const QImage& source, int sourceWidth, int sourceHeight, QRgb key);

}  // namespace tacklet
