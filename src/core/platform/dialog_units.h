// Dialog units: positions in dialog templates scale with the dialog font, a quarter of its
// average character width across and an eighth of its height down.
#pragma once

namespace tacklet {

struct BaseUnits {
    int x = 0;  // average character width
    int y = 0;  // character height
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Base units from the width of "A".."Z" followed by "a".."z" and the character height, rounded
// the way the classic system rounds the average width.
constexpr BaseUnits baseUnitsFor(int alphabetWidth, int height) {
    return {(alphabetWidth / 26 + 1) / 2, height};
}

// a * b / c rounded to the nearest integer, halves away from zero.
constexpr int mulDiv(int a, int b, int c) {
    long long p = static_cast<long long>(a) * b;
    long long half = c / 2;
    return static_cast<int>(p >= 0 ? (p + half) / c : (p - half) / c);
}

constexpr PixelRect dialogRectToPixels(int x, int y, int cx, int cy, BaseUnits units) {
    return {mulDiv(x, units.x, 4), mulDiv(y, units.y, 8), mulDiv(cx, units.x, 4),
            mulDiv(cy, units.y, 8)};
}

// Where a window of the given size is centred on the screen: truncating division, so an odd
// remainder leaves the extra pixel on the right and bottom.
struct Origin {
    int x = 0, y = 0;
    friend bool operator==(const Origin&, const Origin&) = default;
};
constexpr Origin centredOrigin(int screenWidth, int screenHeight, int width, int height) {
    return {(screenWidth - width) / 2, (screenHeight - height) / 2};
}

}  // namespace tacklet
