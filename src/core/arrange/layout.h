// Where Arrange puts the memos: columns along the left or the right screen edge, in the order
// of their top edges, 10 pixels apart. Sizes never change; only positions do.
#pragma once

#include <span>
#include <vector>

#include "core/arrange/arrange_table.h"
#include "core/store/settings.h"

namespace tacklet {

inline constexpr int kArrangeGap = 10;

struct ScreenSize {
    int width = 0;
    int height = 0;
};

struct ArrangeMove {
    std::size_t memo = 0;
    int x = 0;
    int y = 0;
    friend bool operator==(const ArrangeMove&, const ArrangeMove&) = default;
};

// Sorts by top edge, ascending, with the plain exchange sort that Arrange has always used:
// memos with equal tops end in the order it leaves them, which users see, so it is kept exactly.
void sortByTop(std::span<ArrangeEntry> entries);

// The new positions for the entries (given front first) in `mode`, in the order the memos are
// placed. Columns may run off the screen.
std::vector<ArrangeMove> arrangeLayout(std::span<const ArrangeEntry> frontFirst, ArrangeMode mode,
                                       ScreenSize screen);

}  // namespace tacklet
