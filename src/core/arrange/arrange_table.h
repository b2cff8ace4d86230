// The memos to arrange: one entry per memo, front first, in a buffer of fixed room.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tacklet {

// The table has always had room for this many entries and no more.
inline constexpr std::size_t kArrangeTableCapacity = 6553;

struct ArrangeEntry {
    // The memo's window rectangle: left, top, width, height in screen pixels.
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t w = 0;
    std::int16_t h = 0;
    // Which memo this is; the caller's own numbering.
    std::size_t memo = 0;
};

class ArrangeTable {
  public:
    ArrangeTable();

    // False when the table is full: that memo is left out of the arrangement.
    bool append(const ArrangeEntry& entry);

    std::span<const ArrangeEntry> entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }

  private:
    std::vector<ArrangeEntry> entries_;
};

}  // namespace tacklet
