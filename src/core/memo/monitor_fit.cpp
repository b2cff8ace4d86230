#include "core/memo/monitor_fit.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tacklet {

namespace {

std::int64_t overlap(const ScreenRect& a, const ScreenRect& b) {
    const std::int64_t w = std::min(a.right(), b.right()) - std::max(a.x, b.x);
    const std::int64_t h = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// How far apart along one axis the spans [a0, a1) and [b0, b1) are: 0 where they meet.
std::int64_t gap(int a0, int a1, int b0, int b1) {
    return std::max<std::int64_t>({0, std::int64_t{b0} - a1, std::int64_t{a0} - b1});
}

std::int64_t distanceSquared(const ScreenRect& a, const ScreenRect& b) {
    const std::int64_t dx = gap(a.x, a.right(), b.x, b.right());
    const std::int64_t dy = gap(a.y, a.bottom(), b.y, b.bottom());
    return dx * dx + dy * dy;
}

const ScreenRect& usableArea(const Monitor& m) {
    return m.workArea.width > 0 && m.workArea.height > 0 ? m.workArea : m.geometry;
}

int clampInto(int start, int length, int areaStart, int areaLength) {
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

bool mostlyVisible(const ScreenRect& rect, std::span<const Monitor> monitors) {
    if (rect.width <= 0 || rect.height <= 0) {
        const ScreenRect point{rect.x, rect.y, 1, 1};
        return mostlyVisible(point, monitors);
    }
    // What a panel covers is not seen either. Cloned monitors show the same pixels twice: the
    // sum is held to the whole, which errs on leaving a memo where it is.
    std::int64_t visible = 0;
    for (const Monitor& m : monitors) {
        visible += overlap(rect, usableArea(m));
    }
    const std::int64_t area = std::int64_t{rect.width} * rect.height;
    return 2 * std::min(visible, area) >= area;
}

ScreenRect shownRect(const ScreenRect& stored, std::span<const Monitor> monitors) {
    if (monitors.empty() || mostlyVisible(stored, monitors)) {
        return stored;
    }
    const Monitor* nearest = &monitors.front();
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const Monitor& m : monitors) {
        const std::int64_t d = distanceSquared(stored, m.geometry);
        if (d < best) {
            best = d;
            nearest = &m;
        }
    }
    const ScreenRect& area = usableArea(*nearest);
    ScreenRect shown = stored;
    shown.width = std::min(stored.width, area.width);
    shown.height = std::min(stored.height, area.height);
    shown.x = clampInto(stored.x, shown.width, area.x, area.width);
    shown.y = clampInto(stored.y, shown.height, area.y, area.height);
    return shown;
}

}  // namespace tacklet
