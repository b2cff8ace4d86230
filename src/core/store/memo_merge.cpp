#include "core/store/memo_merge.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <tuple>

namespace tacklet {

namespace {

struct RecordOrder {
    bool operator()(const MemoRecord& a, const MemoRecord& b) const {
        return std::tie(a.left, a.top, a.width, a.height, a.text) <
               std::tie(b.left, b.top, b.width, b.height, b.text);
    }
};

// How many of each record a version holds.
using Counts = std::map<MemoRecord, int, RecordOrder>;

Counts counted(std::span<const MemoRecord> records) {
    Counts counts;
    for (const MemoRecord& r : records) {
        ++counts[r];
    }
    return counts;
}

int countIn(const Counts& counts, const MemoRecord& record) {
    auto found = counts.find(record);
    return found == counts.end() ? 0 : found->second;
}

bool sameRectangle(const MemoRecord& a, const MemoRecord& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// The records one side holds more of than the shared version, that may be `gone` changed:
// the same text elsewhere, or another text in the same place.
std::vector<MemoRecord> changesOf(const MemoRecord& gone, const Counts& side, const Counts& base) {
    std::vector<MemoRecord> changes;
    for (const auto& [record, count] : side) {
        if (count > countIn(base, record) && !(record == gone) &&
            (record.text == gone.text || sameRectangle(record, gone))) {
            changes.push_back(record);
        }
    }
    return changes;
}

}  // namespace

MemoMerge mergeMemos(std::span<const MemoRecord> base, std::span<const MemoRecord> ours,
                     std::span<const MemoRecord> theirs) {
    const Counts was = counted(base);
    const Counts mine = counted(ours);
    const Counts other = counted(theirs);
    Counts kept;
    auto decide = [&](const MemoRecord& record) {
        if (kept.count(record) != 0) {
            return;
        }
        const int b = countIn(was, record);
        const int o = countIn(mine, record);
        const int t = countIn(other, record);
        const int n = o == b ? t : t == b ? o : o == t ? o : std::max(o, t);
        kept[record] = n;
    };
    for (const Counts* counts : {&was, &mine, &other}) {
        for (const auto& entry : *counts) {
            decide(entry.first);
        }
    }

    MemoMerge merge;
    std::map<std::string, int> textsShared;
    for (const auto& [record, count] : was) {
        textsShared[record.text] += count;
    }
    // The memos of the shared version that neither side kept as they were.
    for (const auto& [record, count] : was) {
        if (countIn(mine, record) >= count || countIn(other, record) >= count) {
            continue;
        }
        const std::vector<MemoRecord> ourChanges = changesOf(record, mine, was);
        const std::vector<MemoRecord> theirChanges = changesOf(record, other, was);
        if (ourChanges.empty() != theirChanges.empty()) {
            ++merge.keptOverRemoval;
            continue;
        }
        if (ourChanges.empty() || ourChanges == theirChanges) {
            continue;
        }
        // One memo with its text as it was, moved or resized on each side: one place wins.
        auto movedTo = [&](const std::vector<MemoRecord>& changes, const Counts& side,
                           const Counts& otherSide) -> const MemoRecord* {
            const MemoRecord* to = nullptr;
            for (const MemoRecord& r : changes) {
                if (r.text != record.text) {
                    continue;
                }
                if (to != nullptr || countIn(side, r) != 1 || countIn(otherSide, r) != 0) {
                    return nullptr;
                }
                to = &r;
            }
            return to;
        };
        const MemoRecord* ourPlace = movedTo(ourChanges, mine, other);
        const MemoRecord* theirPlace = movedTo(theirChanges, other, mine);
        if (count == 1 && textsShared[record.text] == 1 && countIn(mine, record) == 0 &&
            countIn(other, record) == 0 && ourPlace != nullptr && theirPlace != nullptr) {
            const MemoRecord& loser =
                RecordOrder()(*ourPlace, *theirPlace) ? *ourPlace : *theirPlace;
            --kept[loser];
            continue;
        }
        ++merge.changedOnBoth;
    }

    // New and changed memos first, then the shared ones in the shared version's order.
    for (const auto& [record, count] : kept) {
        for (int i = countIn(was, record); i < count; ++i) {
            merge.records.push_back(record);
        }
    }
    Counts left;
    for (const auto& [record, count] : kept) {
        left[record] = std::min(count, countIn(was, record));
    }
    for (const MemoRecord& r : base) {
        if (int& n = left[r]; n > 0) {
            --n;
            merge.records.push_back(r);
        }
    }
    return merge;
}

bool sameMemos(std::vector<MemoRecord> a, std::vector<MemoRecord> b) {
    std::sort(a.begin(), a.end(), RecordOrder());
    std::sort(b.begin(), b.end(), RecordOrder());
    return a == b;
}

std::size_t memosApart(std::span<const MemoRecord> a, std::span<const MemoRecord> b) {
    const Counts inA = counted(a);
    const Counts inB = counted(b);
    std::size_t apart = 0;
    for (const auto& [record, count] : inA) {
        apart += static_cast<std::size_t>(std::max(0, count - countIn(inB, record)));
    }
    for (const auto& [record, count] : inB) {
        apart += static_cast<std::size_t>(std::max(0, count - countIn(inA, record)));
    }
    return apart;
}

std::size_t chooseBase(std::span<const std::vector<MemoRecord>> candidates,
                       std::span<const MemoRecord> theirs) {
    const bool takenAgain = candidates.size() > 1 && memosApart(candidates[0], theirs) == 0;
    std::size_t best = 0;
    std::size_t nearest = std::numeric_limits<std::size_t>::max();
    for (std::size_t i = takenAgain ? 1 : 0; i < candidates.size(); ++i) {
        const std::size_t apart = memosApart(candidates[i], theirs);
        if (apart < nearest) {
            nearest = apart;
            best = i;
        }
    }
    return best;
}

}  // namespace tacklet
