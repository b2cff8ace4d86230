/*
 * Moves a new memo on diagonally until its top left corner matches no other memo's, or the steps
 * run out. Sizes play no part in the match, so memos may still overlap.
 */
#include "core/memo/new_memo_spot.h"

#include <algorithm>

namespace tacklet {

namespace {

bool inside(const ScreenRect& r, const ScreenRect& area) {
    return r.x >= area.x && r.y >= area.y && r.right() <= area.right() &&
           r.bottom() <= area.bottom();
}

}  // namespace

ScreenRect spotApart(ScreenRect found, std::span<const ScreenRect> others, ScreenRect area,
                     std::size_t tries) {
    auto taken = [&](const ScreenRect& at) {
        return std::any_of(others.begin(), others.end(), [&](const ScreenRect& other) {
            return other.x == at.x && other.y == at.y;
        });
    };
    const bool bounded = area.width > 0 && area.height > 0;
    ScreenRect at = found;
    // After the last step the spot is returned even if it is taken.
    for (std::size_t step = 0; taken(at) && step <= tries; ++step) {
        at.x += kCascadeStep;
        at.y += kCascadeStep;
        if (bounded && !inside(at, area)) {
            // The offset grows with the step, so restarts do not all begin at the same corner:
            // step 3 restarts 72 pixels in, step 10 at 0 again.
            const int back = kCascadeStep * static_cast<int>(step % 10);
            at.x = area.x + back;
            at.y = area.y + back;
        }
    }
    return at;
}

}  // namespace tacklet
