// Putting another version of the memos on the desk in place of the memos shown, with as little
// change as it takes: a memo that did not change keeps its window where it is in the stacking,
// so nothing flickers and nothing moves in front of anything else.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "core/store/memo_merge.h"
#include "core/store/memo_record.h"

namespace tacklet {

struct ReloadPlan {
    // Indices into the memos shown: windows that stay as they are.
    std::vector<std::size_t> keep;
    // Windows that go.
    std::vector<std::size_t> remove;
    // A window shown (first) that takes an incoming record (second): the same text moved or
    // resized, or the same rectangle with another text.
    std::vector<std::pair<std::size_t, std::size_t>> update;
    // Indices into the incoming records that need a window of their own, in their order.
    std::vector<std::size_t> create;
    friend bool operator==(const ReloadPlan&, const ReloadPlan&) = default;
};

// Both lists front to back. Equal records pair first, in order; then records with the same
// text; then records with the same rectangle.
ReloadPlan planReload(std::span<const MemoRecord> shown, std::span<const MemoRecord> incoming);

}  // namespace tacklet
