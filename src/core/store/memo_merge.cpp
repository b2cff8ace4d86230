#include "core/store/memo_merge.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>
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
    std::map<std::string, std::vector<MemoRecord>> textsShared;
    for (const auto& [record, count] : was) {
        textsShared[record.text].insert(textsShared[record.text].end(),
                                        static_cast<std::size_t>(count), record);
    }
    // The one record of a text that a side holds and the other does not, or nothing.
    auto onlyPlace = [&](const Counts& side, const Counts& otherSide,
                         const std::string& text) -> std::optional<MemoRecord> {
        std::optional<MemoRecord> place;
        for (auto at = side.lower_bound(MemoRecord{std::numeric_limits<std::int16_t>::min(),
                                                   std::numeric_limits<std::int16_t>::min(),
                                                   0,
                                                   0,
                                                   {}});
             at != side.end(); ++at) {
            const auto& [record, count] = *at;
            if (record.text != text || count <= countIn(was, record)) {
                continue;
            }
            if (place || count != 1 || countIn(was, record) != 0 ||
                countIn(otherSide, record) != 0) {
                return std::nullopt;
            }
            place = record;
        }
        return place;
    };
    // One memo, its text as on the other side, in a place of each side's own: moved or resized
    // on both, or made on one and first seen elsewhere on the other (where a window manager
    // placed it before it moved it on). One place wins, the one that sorts last, the same on
    // both sides.
    std::set<std::string> onePlace;
    std::set<std::string> texts;
    for (const auto& [record, count] : mine) {
        if (count > countIn(was, record) && countIn(other, record) == 0) {
            texts.insert(record.text);
        }
    }
    for (const std::string& text : texts) {
        const std::vector<MemoRecord>& shared = textsShared[text];
        if (shared.size() > 1 || (shared.size() == 1 && (countIn(mine, shared[0]) != 0 ||
                                                         countIn(other, shared[0]) != 0))) {
            continue;
        }
        const std::optional<MemoRecord> ourPlace = onlyPlace(mine, other, text);
        const std::optional<MemoRecord> theirPlace = onlyPlace(other, mine, text);
        if (ourPlace && theirPlace) {
            --kept[RecordOrder()(*ourPlace, *theirPlace) ? *ourPlace : *theirPlace];
            onePlace.insert(text);
        }
    }
    // The memos of the shared version that neither side kept as they were.
    for (const auto& [record, count] : was) {
        if (countIn(mine, record) >= count || countIn(other, record) >= count ||
            onePlace.count(record.text) != 0) {
            continue;
        }
        const std::vector<MemoRecord> ourChanges = changesOf(record, mine, was);
        const std::vector<MemoRecord> theirChanges = changesOf(record, other, was);
        if (ourChanges.empty() != theirChanges.empty()) {
            ++merge.keptOverRemoval;
        } else if (!ourChanges.empty() && ourChanges != theirChanges) {
            ++merge.changedOnBoth;
        }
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
    std::vector<MemoRecord> onlyA;
    std::vector<MemoRecord> onlyB;
    for (const auto& [record, count] : inA) {
        onlyA.insert(onlyA.end(),
                     static_cast<std::size_t>(std::max(0, count - countIn(inB, record))), record);
    }
    // What only b holds, found by its text and by its place, each taken once.
    std::multimap<std::string, std::size_t> byText;
    std::multimap<std::tuple<std::int16_t, std::int16_t, std::int16_t, std::int16_t>, std::size_t>
        byPlace;
    for (const auto& [record, count] : inB) {
        for (int i = countIn(inA, record); i < count; ++i) {
            byText.emplace(record.text, onlyB.size());
            byPlace.emplace(std::tuple(record.left, record.top, record.width, record.height),
                            onlyB.size());
            onlyB.push_back(record);
        }
    }
    std::vector<bool> taken(onlyB.size(), false);
    auto take = [&](auto& index, const auto& key) {
        for (auto [at, end] = index.equal_range(key); at != end; ++at) {
            if (!taken[at->second]) {
                taken[at->second] = true;
                return true;
            }
        }
        return false;
    };
    std::size_t apart = 0;
    for (const MemoRecord& r : onlyA) {
        // A memo changed, its text or its place as it was, is one change.
        if (!take(byText, r.text)) {
            take(byPlace, std::tuple(r.left, r.top, r.width, r.height));
        }
        ++apart;
    }
    return apart + static_cast<std::size_t>(std::count(taken.begin(), taken.end(), false));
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
