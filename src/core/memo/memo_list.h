// The icon menu's list of the memos: what each item says, in which order the memos come, and
// where a chosen memo moves to be seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tacklet {

// The line a memo is listed by: the first of its text (the window text without its colour
// code) that is not blank, tabs as spaces, without the spaces around it. Empty for a blank memo.
std::string memoListLine(std::string_view windowText);

// A menu item's text for the `position`th memo of the list (from 0) listed by `line`: the first
// ten numbered with mnemonics ("&1 " to "&9 ", then "1&0 "), an "&" of the text kept as one.
std::string memoListLabel(std::size_t position, std::string_view line);

// The memos in the order of the list, newest first, as indexes into `madeAt`: the memos made
// while the program runs (their sequence numbers; a higher one is newer) before those it found
// at its start (nothing), which keep the order they are given in (front to back).
std::vector<std::size_t> newestFirst(const std::vector<std::optional<std::uint64_t>>& madeAt);

struct ListRect {
    int x, y, width, height;
};
struct ListPoint {
    int x, y;
    friend bool operator==(const ListPoint&, const ListPoint&) = default;
};

// Where a memo at `memo` moves so that it lies on the screen `area`: as little as it takes, its
// top left corner first where it is larger than the screen. Nothing when it is there already.
std::optional<ListPoint> intoView(const ListRect& memo, const ListRect& area);

}  // namespace tacklet
