// The Arrange command: moves every memo to its place in the layout for the mode, without
// activating or restacking any and without changing any size.
#pragma once

#include <cstddef>

#include "core/store/settings.h"

namespace tacklet {

class MemoDesk;

// Returns how many memos were left where they are because the table had no room for them
// (the ones furthest back); a beep tells the user when that happens. A mode the program does not
// know moves nothing.
std::size_t arrangeMemoWindows(MemoDesk& desk, AlignPosition alignPos);

}  // namespace tacklet
