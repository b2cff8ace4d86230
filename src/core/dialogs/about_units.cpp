/*
 * Turns dialog units and picture sizes into pixels using integers only. Points are carried in
 * tenths of a pixel so that tenthsToPixels can round them; sizes are multiplied by one packed
 * base-unit value and divided by its unscaled counterpart.
 */
#include "core/dialogs/about_units.h"

#include <cstdint>

namespace tacklet {

namespace {

// Tenths of a pixel to pixels: signed 16-bit division, a remainder above 4 rounds up.
int tenthsToPixels(std::uint16_t tenths) {
    auto value = static_cast<std::int16_t>(tenths);
    int pixels = value / 10;
    return value % 10 > 4 ? pixels + 1 : pixels;
}

std::uint16_t low16(int value) {
    return static_cast<std::uint16_t>(value);
}

// Base units 8 and 18 cancel out exactly. With 10 and 20, a length of 100 gives 131073000 /
// 1179656, drawn as 111.
int scaled(std::uint32_t baseUnits, int length) {
    auto product = static_cast<std::int32_t>(baseUnits * static_cast<std::uint32_t>(length));
    return product / kUnscaledBaseUnits;
}

}  // namespace

PixelPoint aboutPointToPixels(int u, int v, BaseUnits units) {
    std::uint32_t bx = low16(units.x);
    std::uint32_t by = low16(units.y);
    // For u = 7 and base 8: 560 >> 2 is 140 tenths, 14 pixels.
    auto a = static_cast<std::uint16_t>(static_cast<std::uint16_t>(low16(u) * bx * 10u) >> 2);
    auto b = static_cast<std::uint16_t>(static_cast<std::uint16_t>(low16(v) * by * 10u) >> 3);
    return {tenthsToPixels(a), tenthsToPixels(b)};
}

PixelSize aboutDrawnSize(int sourceWidth, int sourceHeight, BaseUnits units) {
    std::uint32_t base = static_cast<std::uint32_t>(low16(units.y)) << 16 | low16(units.x);
    return {scaled(base, sourceWidth), scaled(base, sourceHeight)};
}

}  // namespace tacklet
