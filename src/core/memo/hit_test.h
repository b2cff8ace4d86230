// Which part of a memo a point is on: its body moves it, the 3-pixel bands resize it.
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
HitCode hitTest(int x, int y, int width, int height);

// Which edges a resize from this code moves.
struct SizingEdges {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};
SizingEdges sizingEdges(HitCode code);

}  // namespace tacklet
