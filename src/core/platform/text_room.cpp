#include "core/platform/text_room.h"

#include <algorithm>

namespace tacklet {

namespace {

int right(const PixelRect& r) {
    return r.x + r.width;
}

bool sideBySide(const PixelRect& a, const PixelRect& b) {
    return a.y < b.y + b.height && b.y < a.y + a.height;
}

bool inside(const PixelRect& inner, const PixelRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && right(inner) <= right(outer) &&
           inner.y + inner.height <= outer.y + outer.height;
}

// How far a control's edges move: by its shift, and a centred control's left edge back by half
// of its growth.
struct Change {
    int shift = 0;
    int growth = 0;
    bool centred = false;
    int left() const { return shift - (centred ? growth / 2 : 0); }
    int right() const { return left() + growth; }
};

}  // namespace

GrownLayout growToFit(const std::vector<GrowingControl>& controls, int dialogWidth) {
    const std::size_t n = controls.size();
    std::vector<Change> change(n);
    for (std::size_t i = 0; i < n; ++i) {
        const GrowingControl& c = controls[i];
        if (!c.shown) {
            continue;
        }
        change[i].growth = std::max(0, c.neededWidth - c.rect.width);
        change[i].centred = c.centred;
        // A centred label that would grow past the dialog's left edge stays inside it.
        change[i].shift = std::max(0, -(c.rect.x + change[i].left()));
    }
    auto raise = [](int& value, int atLeast) {
        if (atLeast > value) {
            value = atLeast;
            return true;
        }
        return false;
    };
    // Every rule only ever moves an edge further right, and no rule feeds itself: the changes
    // settle within as many rounds as there are controls.
    for (std::size_t round = 0; round <= n * n; ++round) {
        bool moved = false;
        for (std::size_t a = 0; a < n; ++a) {
            const PixelRect& ra = controls[a].rect;
            if (!controls[a].shown) {
                continue;
            }
            for (std::size_t b = 0; b < n; ++b) {
                const PixelRect& rb = controls[b].rect;
                if (a == b || !controls[b].shown) {
                    continue;
                }
                Change& cb = change[b];
                const Change& ca = change[a];
                if (rb.x >= right(ra) && sideBySide(ra, rb)) {
                    moved |= raise(cb.shift, cb.shift + ca.right() - cb.left());
                }
                if (controls[a].frame && inside(rb, ra)) {
                    moved |= raise(cb.shift, cb.shift + ca.left() - cb.left());
                    Change& frame = change[a];
                    moved |= raise(frame.growth, frame.growth + cb.right() - frame.right());
                }
                if (rb.x == ra.x && !controls[a].centred && !controls[b].centred) {
                    moved |= raise(cb.shift, ca.shift);
                    if (rb.width == ra.width) {
                        moved |= raise(cb.growth, ca.growth);
                    }
                }
            }
        }
        if (!moved) {
            break;
        }
    }
    GrownLayout layout{{}, dialogWidth};
    for (std::size_t i = 0; i < n; ++i) {
        PixelRect r = controls[i].rect;
        r.x += change[i].left();
        r.width += change[i].growth;
        // The dialog keeps its margin beside a control; a centred label only has to stay in it.
        layout.width = std::max(layout.width,
                                controls[i].centred ? right(r) : dialogWidth + change[i].right());
        layout.rects.push_back(r);
    }
    return layout;
}

}  // namespace tacklet
