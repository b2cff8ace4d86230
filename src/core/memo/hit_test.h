// Which part of a memo a point is on: its body moves it, the 3-pixel bands resize it. At a
// scale factor the border and the bands take as many of the device's pixels as they scale to,
// so that a press as far inside resizes at every scale.
#pragma once

namespace tacklet {

enum HitCode : int {
    HTCAPTION = 2,
    HTLEFT = 10,
    HTRIGHT = 11,
    HTTOP = 12,
    HTTOPLEFT = 13,
    HTTOPRIGHT = 14,
    HTBOTTOM = 15,
    HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17,
};

inline constexpr int kSizingBand = 3;

// `x`, `y` in client coordinates; the client area is `width` x `height`. Points outside it
// (the border) are part of the body.
HitCode hitTest(int x, int y, int width, int height, int band = kSizingBand);

// The memo's border and bands in the device's pixels at `scale`: the border as it is painted,
// the bands to where the classic border and band together end.
struct ScaledBands {
    int border = 1;
    int band = kSizingBand;
};
ScaledBands scaledBands(double scale);

// `x`, `y` in the device's pixels of the whole window (`width` x `height` of them), its border
// included, which is body.
HitCode windowHitTest(int x, int y, int width, int height, double scale);

// Which edges a resize from this code moves.
struct SizingEdges {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};
SizingEdges sizingEdges(HitCode code);

}  // namespace tacklet
