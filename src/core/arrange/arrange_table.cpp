/*
 * Reserves room for all the entries up front, so appending up to the limit doesn't regrow the
 * buffer.
 */
#include "core/arrange/arrange_table.h"

namespace tacklet {

ArrangeTable::ArrangeTable() {
    entries_.reserve(kArrangeTableCapacity);
}

bool ArrangeTable::append(const ArrangeEntry& entry) {
    if (entries_.size() == kArrangeTableCapacity) {
        return false;
    }
    entries_.push_back(entry);
    return true;
}

}  // namespace tacklet
