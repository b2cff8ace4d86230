// Where a memo is shown when the monitors it was stored on are not all there: a memo whose
// stored rectangle lies mostly where the monitors show it, clear of their panels, is shown
// there; any other is shown wholly inside the work area of the monitor nearest to it. Its
// stored rectangle stays, so that it goes back once its monitor returns.
#pragma once

#include <span>

namespace tacklet {

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const { return x + width; }  // the first column past it
    int bottom() const { return y + height; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct Monitor {
    ScreenRect geometry;
    ScreenRect workArea;  // the geometry less panels and docks
};

// Whether at least half of the rectangle lies on the monitors' work areas.
bool mostlyVisible(const ScreenRect& rect, std::span<const Monitor> monitors);

// Where a memo stored at `stored` is shown: there when it is mostly visible (or no monitor is
// known); else moved into the work area of the nearest monitor, and made smaller only where it
// is larger than that area.
ScreenRect shownRect(const ScreenRect& stored, std::span<const Monitor> monitors);

}  // namespace tacklet
