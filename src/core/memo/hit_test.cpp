/*
 * Tells which part of a memo a point is on and which edges a resize from there moves.
 * windowHitTest takes the border that scaledBands gives off a window point and leaves the rest to
 * hitTest; sizingEdges turns the code into edges. No state is kept.
 */
#include "core/memo/hit_test.h"

#include <algorithm>
#include <cmath>

namespace tacklet {

namespace {

struct Zone {
    int left, top, right, bottom;
    HitCode code;
};

// Left and top edges inside, right and bottom edges outside.
bool contains(const Zone& z, int x, int y) {
    return x >= z.left && x < z.right && y >= z.top && y < z.bottom;
}

}  // namespace

// On a client area narrower than two bands the zones overlap and their order decides: at width 4
// and band 3, x = 1 is in both the left and the right zone between the corners, and right, listed
// first, wins.
HitCode hitTest(int x, int y, int width, int height, int band) {
    const int l = 0, t = 0, r = width, b = height, k = band;
    // Tested in this order; the first that holds the point wins.
    const Zone zones[] = {
        {l + k, t, r - k, t + k, HTTOP},   {l + k, b - k, r - k, b, HTBOTTOM},
        {r - k, t + k, r, b - k, HTRIGHT}, {l, t + k, k, b - k, HTLEFT},
        {r - k, t, r, t + k, HTTOPRIGHT},  {r - k, b - k, r, b, HTBOTTOMRIGHT},
        {l, t, l + k, t + k, HTTOPLEFT},   {l, b - k, l + k, b, HTBOTTOMLEFT},
    };
    for (const auto& zone : zones) {
        if (contains(zone, x, y)) {
            return zone.code;
        }
    }
    return HTCAPTION;
}

ScaledBands scaledBands(double scale) {
    const int border = std::max(1, static_cast<int>(std::lround(scale)));
    // Border and band are rounded as one sum: at 1.5 the edge is 6, the border 2 and the band 4. A
    // band rounded alone would be 5 and end at 7.
    const int edge = static_cast<int>(std::lround((1 + kSizingBand) * scale));
    return {border, std::max(1, edge - border)};
}

HitCode windowHitTest(int x, int y, int width, int height, double scale) {
    const ScaledBands bands = scaledBands(scale);
    const int clientWidth = width - 2 * bands.border;
    const int clientHeight = height - 2 * bands.border;
    const int cx = x - bands.border;
    const int cy = y - bands.border;
    // Needed before hitTest: with a client width of 2 and a band of 3 its right zone starts at -1
    // and would take a border point.
    if (cx < 0 || cy < 0 || cx >= clientWidth || cy >= clientHeight) {
        return HTCAPTION;
    }
    return hitTest(cx, cy, clientWidth, clientHeight, bands.band);
}

SizingEdges sizingEdges(HitCode code) {
    switch (code) {
        case HTLEFT:
            return {true, false, false, false};
        case HTRIGHT:
            return {false, false, true, false};
        case HTTOP:
            return {false, true, false, false};
        case HTBOTTOM:
            return {false, false, false, true};
        case HTTOPLEFT:
            return {true, true, false, false};
        case HTTOPRIGHT:
            return {false, true, true, false};
        case HTBOTTOMLEFT:
            return {true, false, false, true};
        case HTBOTTOMRIGHT:
            return {false, false, true, true};
        // The body moves no edge.
        default:
            return {};
    }
}

}  // namespace tacklet
