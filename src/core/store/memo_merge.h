// Two versions of the memos that went their own ways since the version both last shared (two
// machines sharing the data file through a sync tool): a three-way merge keeps the changes of
// both. The data file gives a memo no identity, so the records are their own: an unchanged
// record is the same memo, and a changed one is the old record gone and a new one come. The
// merge depends only on the three versions, and the same whichever side is "ours": both
// machines, each merging the other's version with its own, end with the same memos.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/store/memo_record.h"

namespace tacklet {

struct MemoMerge {
    // Every memo both sides keep, front to back: first the memos made or changed since the
    // version shared, in the order of their records, then the others as that version had them.
    std::vector<MemoRecord> records;
    // Memos both sides changed, each its own way: each version is a memo of its own. A memo
    // with the same text on both sides in a place of each side's own (moved or resized on both,
    // or made on one and first seen elsewhere on the other) is one memo, where the record that
    // sorts last puts it.
    int changedOnBoth = 0;
    // Memos one side removed and the other changed: the change stays.
    int keptOverRemoval = 0;

    friend bool operator==(const MemoMerge&, const MemoMerge&) = default;
};

// For each record: as many as both sides agree on; where only one side changed how many there
// are, that side's number; where both did, each its own way, the larger, so that nothing either
// side made is lost.
MemoMerge mergeMemos(std::span<const MemoRecord> base, std::span<const MemoRecord> ours,
                     std::span<const MemoRecord> theirs);

// Whether two sets of memos hold the same memos, whatever their stacking order.
bool sameMemos(std::vector<MemoRecord> a, std::vector<MemoRecord> b);

// How many memos one set has that the other lacks, or has otherwise: a record only one set
// holds is a memo, and so is a pair of records, one in each, with the same text or in the same
// place (a memo moved or edited).
std::size_t memosApart(std::span<const MemoRecord> a, std::span<const MemoRecord> b);

// Which version the other side built `theirs` on, of those it may have had: `candidates[0]` is
// the version last taken from it, the others are the versions this side wrote since, oldest
// first. The nearest to `theirs` (memosApart), the older where two are as near; the version taken
// is not the one when `theirs` is that version over again while this side wrote since, as the other
// side writes only to change something: it took one of this side's versions and undid what it
// added.
std::size_t chooseBase(std::span<const std::vector<MemoRecord>> candidates,
                       std::span<const MemoRecord> theirs);

}  // namespace tacklet
