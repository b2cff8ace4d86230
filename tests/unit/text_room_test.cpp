/*
 * Checks how a dialog's controls are laid out again when their texts need more width. Small
 * builders describe each control by its rectangle, the width it needs and a flag, and a table
 * pairs such controls and a dialog width with the expected rectangles and new width. The printers
 * make a failed comparison readable.
 */
#include <gtest/gtest.h>

#include "core/platform/text_room.h"

namespace tacklet {

// GoogleTest finds this through the namespace of its argument's type, so it must stay outside the
// unnamed namespace below.
void PrintTo(const PixelRect& r, std::ostream* out) {
    *out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

void PrintTo(const GrownLayout& layout, std::ostream* out) {
    for (const PixelRect& r : layout.rects) {
        PrintTo(r, out);
        *out << "; ";
    }
    *out << "width " << layout.width;
}

namespace {

// A needed width of 0 asks for no growth, so such a control changes only through the others.
GrowingControl control(PixelRect rect, int needed = 0) {
    return {rect, needed};
}

// A frame states no need of its own; its growth comes from what lies inside it.
GrowingControl frame(PixelRect rect) {
    GrowingControl c{rect, 0};
    c.frame = true;
    return c;
}

GrowingControl centred(PixelRect rect, int needed) {
    GrowingControl c{rect, needed};
    c.centred = true;
    return c;
}

// The needed width is kept so that a case can show it being ignored.
GrowingControl hidden(PixelRect rect, int needed = 0) {
    GrowingControl c{rect, needed};
    c.shown = false;
    return c;
}

TEST(TextRoom, AWiderTextMovesWhatIsInItsWayAndKeepsTheGaps) {
    struct Case {
        const char* name;
        // Order matters: the expected rectangles are matched to the controls by position.
        std::vector<GrowingControl> controls;
        // The dialog's width beforehand. It can grow even where there was room: a control going
        // from 50 to 60 pushes its neighbour from 70 to 80, and 200 becomes 210.
        int width;
        // For a centred label, growth is split: 100 to 140 moves x from 50 to 30 and the right
        // edge from 150 to 170. One needing 130 around the middle at 50 would start at -15, so it
        // is held at 0 and the dialog widens to 130.
        GrownLayout grown;
    } cases[] = {
        {"everything fits",
         {control({10, 10, 50, 20}, 50), control({70, 10, 40, 20}, 12)},
         200,
         {{{10, 10, 50, 20}, {70, 10, 40, 20}}, 200}},
        {"room enough inside the dialog still moves the neighbour",
         {control({10, 10, 50, 20}, 60), control({70, 10, 40, 20})},
         200,
         {{{10, 10, 60, 20}, {80, 10, 40, 20}}, 210}},
        {"only what lies beside it moves",
         {control({10, 10, 50, 20}, 70), control({70, 10, 40, 20}), control({70, 40, 40, 20}),
          control({10, 40, 20, 20})},
         200,
         {{{10, 10, 70, 20}, {90, 10, 40, 20}, {90, 40, 40, 20}, {10, 40, 20, 20}}, 220}},
        {"a chain of neighbours",
         {control({0, 0, 20, 10}, 30), control({30, 0, 20, 10}, 25), control({60, 0, 20, 10})},
         100,
         {{{0, 0, 30, 10}, {40, 0, 25, 10}, {75, 0, 20, 10}}, 115}},
        {"a frame grows round what grows inside it and moves what is beside it",
         {frame({5, 5, 100, 50}), control({10, 20, 40, 12}), control({60, 20, 40, 12}, 70),
          control({120, 10, 50, 20})},
         180,
         {{{5, 5, 130, 50}, {10, 20, 40, 12}, {60, 20, 70, 12}, {150, 10, 50, 20}}, 210}},
        {"a column moves and widens as one",
         {control({0, 0, 40, 10}, 60), control({50, 0, 30, 10}), control({50, 20, 30, 10}, 35),
          control({50, 40, 30, 10})},
         100,
         {{{0, 0, 60, 10}, {70, 0, 35, 10}, {70, 20, 35, 10}, {70, 40, 35, 10}}, 125}},
        {"a column of other widths moves but keeps its widths",
         {control({0, 0, 40, 10}, 50), control({50, 0, 30, 10}), control({50, 20, 20, 10})},
         100,
         {{{0, 0, 50, 10}, {60, 0, 30, 10}, {60, 20, 20, 10}}, 110}},
        {"a frame moved moves what it holds",
         {control({0, 10, 20, 10}, 30), frame({30, 0, 50, 40}), control({40, 10, 20, 10})},
         100,
         {{{0, 10, 30, 10}, {40, 0, 50, 40}, {50, 10, 20, 10}}, 110}},
        {"a centred label grows on both sides inside the dialog",
         {centred({50, 10, 100, 10}, 140), control({170, 30, 20, 10})},
         200,
         {{{30, 10, 140, 10}, {170, 30, 20, 10}}, 200}},
        {"a centred label pushes what is beside it",
         {centred({50, 10, 100, 10}, 140), control({170, 10, 20, 10})},
         200,
         {{{30, 10, 140, 10}, {190, 10, 20, 10}}, 220}},
        {"a centred label wider than the dialog widens it",
         {centred({10, 10, 80, 10}, 130)},
         100,
         {{{0, 10, 130, 10}}, 130}},
        {"a hidden control neither grows nor moves nor pushes",
         {control({0, 0, 40, 10}, 60), hidden({50, 0, 40, 10}, 90), control({100, 0, 20, 10})},
         150,
         {{{0, 0, 60, 10}, {50, 0, 40, 10}, {120, 0, 20, 10}}, 170}},
    };
    for (const Case& c : cases) {
        // A mismatch does not stop the loop, so one run reports each failing case by name.
        EXPECT_EQ(growToFit(c.controls, c.width), c.grown) << c.name;
    }
}

}  // namespace
}  // namespace tacklet
