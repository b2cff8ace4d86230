// Room for a translated text that is wider than its control: the control grows, and what lies
// in its way moves along, so that the dialog keeps its layout.
#pragma once

#include <vector>

#include "core/platform/dialog_units.h"

namespace tacklet {

struct GrowingControl {
    PixelRect rect;        // where the template puts it
    int neededWidth = 0;   // what its text needs; no more than its width: it stays as it is
    bool frame = false;    // a group box: the controls inside it move and grow with it
    bool centred = false;  // a centred label: grows on both sides
    bool shown = true;     // a hidden control stays as it is and moves nothing
};

struct GrownLayout {
    std::vector<PixelRect> rects;  // in the order of the controls
    int width = 0;                 // the dialog's
    friend bool operator==(const GrownLayout&, const GrownLayout&) = default;
};

// The layout with room for every text. A control that grows keeps its gaps: what lies to its
// right (beside it, at some common height) moves right, a frame around it grows, and so does the
// dialog, each by what keeps its gap. A centred label grows on both sides as far as the dialog
// has room, and the dialog grows only when it has none. Controls that start in one column (one left
// edge) stay in one column, of one width if they were. Nothing grows that fits: then the layout is
// the template's.
GrownLayout growToFit(const std::vector<GrowingControl>& controls, int dialogWidth);

}  // namespace tacklet
