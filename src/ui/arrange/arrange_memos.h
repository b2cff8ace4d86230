// The Arrange command: moves every memo to its place in the layout for the mode, without
// activating or restacking any and without changing any size.
#pragma once

#include <cstddef>

namespace tacklet {

class MemoDesk;

// Returns how many memos were left where they are because the table had no room for them
// (the ones furthest back); a beep tells the user when that happens.
std::size_t arrangeMemoWindows(MemoDesk& desk, int alignPos);

}  // namespace tacklet
