#include "core/arrange/layout.h"

#include <algorithm>
#include <utility>

namespace tacklet {

namespace {

// Columns from the left edge rightwards. A memo that would reach the bottom edge starts a new
// column, even as the first of its column: so a first memo as high as the screen lands one gap
// further right than the others would.
std::vector<ArrangeMove> layOutLeftTop(std::span<const ArrangeEntry> sorted, ScreenSize screen) {
    std::vector<ArrangeMove> moves;
    moves.reserve(sorted.size());
    int x = kArrangeGap;
    int y = kArrangeGap;
    int columnWidth = 0;
    for (const ArrangeEntry& e : sorted) {
        if (y + e.h >= screen.height) {
            x += columnWidth + kArrangeGap;
            y = kArrangeGap;
            columnWidth = 0;
        }
        moves.push_back({e.memo, x, y});
        y += e.h + kArrangeGap;
        columnWidth = std::max(columnWidth, static_cast<int>(e.w));
    }
    return moves;
}

// Columns from the right edge leftwards; each column is measured before it is placed, since
// its widest memo decides where the column stands.
std::vector<ArrangeMove> layOutRightTop(std::span<const ArrangeEntry> sorted, ScreenSize screen,
                                        bool rightAligned) {
    std::vector<ArrangeMove> moves;
    moves.reserve(sorted.size());
    const std::size_t n = sorted.size();
    int right = screen.width - kArrangeGap;
    std::size_t i = 0;
    while (i < n) {
        std::size_t j = i;
        int depth = kArrangeGap;
        int columnWidth = 0;
        while (j < n && depth + sorted[j].h < screen.height) {
            depth += sorted[j].h + kArrangeGap;
            columnWidth = std::max(columnWidth, static_cast<int>(sorted[j].w));
            ++j;
        }
        if (j == i) {
            // Too high for any column: it takes one of its own.
            columnWidth = sorted[i].w;
            j = i + 1;
        }
        int y = kArrangeGap;
        for (std::size_t k = i; k < j; ++k) {
            int x = rightAligned ? right - sorted[k].w : right - columnWidth;
            moves.push_back({sorted[k].memo, x, y});
            y += sorted[k].h + kArrangeGap;
        }
        right -= columnWidth + kArrangeGap;
        i = j;
    }
    return moves;
}

}  // namespace

void sortByTop(std::span<ArrangeEntry> entries) {
    const std::size_t n = entries.size();
    for (std::size_t m = 0; m + 1 < n; ++m) {
        for (std::size_t i = m + 1; i < n; ++i) {
            if (entries[i].y < entries[m].y) {
                std::swap(entries[i], entries[m]);
            }
        }
    }
}

std::vector<ArrangeMove> arrangeLayout(std::span<const ArrangeEntry> frontFirst, ArrangeMode mode,
                                       ScreenSize screen) {
    std::vector<ArrangeEntry> sorted(frontFirst.begin(), frontFirst.end());
    sortByTop(sorted);
    if (mode == ArrangeMode::LeftTop) {
        return layOutLeftTop(sorted, screen);
    }
    return layOutRightTop(sorted, screen, mode == ArrangeMode::RightTopRightAligned);
}

}  // namespace tacklet
