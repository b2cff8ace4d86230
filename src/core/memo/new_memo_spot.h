// Where a new memo goes that the window manager put exactly where another memo is. Some window
// managers put every new window at one spot: a new memo moves on, as new windows do, until it
// lies exactly on no other memo.
#pragma once

#include <cstddef>
#include <span>

#include "core/memo/monitor_fit.h"

namespace tacklet {

// How far each new memo moves on from the one before where nobody else places it.
inline constexpr int kCascadeStep = 24;

// `found` moved on a step down and right for as long as one of `others` has its top left there
// (at most `tries` + 1 steps); a step that would take it out of `area` starts again from the
// area's top left, the further on the more steps were taken. An empty area is never left.
ScreenRect spotApart(ScreenRect found, std::span<const ScreenRect> others, ScreenRect area,
                     std::size_t tries);

}  // namespace tacklet
