// Where the About box puts its pictures and how large it draws them. Both follow the dialog
// base units with arithmetic of their own: the positions through 16-bit products rounded half
// up, the sizes through the 32-bit base-unit value, which makes base units 8 and 18 draw every
// picture at its own size.
#pragma once

#include "core/platform/dialog_units.h"

namespace tacklet {

struct PixelPoint {
    int x = 0, y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct PixelSize {
    int width = 0, height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The base-unit value for 8 and 18 (0x00120008): the one that draws pictures unscaled.
inline constexpr int kUnscaledBaseUnits = 0x00120008;

// A point in dialog units to pixels. Products and quarters/eighths wrap at 16 bits, as they
// always have for this box.
PixelPoint aboutPointToPixels(int u, int v, BaseUnits units);

// The drawn size of a picture of the given size; signed 32-bit products that may wrap, and
// truncating division. A result of zero or less cannot be drawn.
PixelSize aboutDrawnSize(int sourceWidth, int sourceHeight, BaseUnits units);

}  // namespace tacklet
