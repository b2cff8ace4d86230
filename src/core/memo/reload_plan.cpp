/*
 * Compares lists of memo records, allowing for duplicates throughout. The plan pairs each incoming
 * record with at most one shown window, and what stays unpaired is removed or created. The other
 * checks ignore order, by sorting copies or by counting equal records.
 */
#include "core/memo/reload_plan.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace tacklet {

namespace {

bool sameRectangle(const MemoRecord& a, const MemoRecord& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// A tuple of references into the record, so it must not outlive it; used as a map key, it is
// copied.
auto ordered(const MemoRecord& r) {
    return std::tie(r.left, r.top, r.width, r.height, r.text);
}

}  // namespace

ReloadPlan planReload(std::span<const MemoRecord> shown, std::span<const MemoRecord> incoming) {
    std::vector<bool> shownTaken(shown.size(), false);
    std::vector<bool> incomingTaken(incoming.size(), false);
    std::vector<std::size_t> kept;
    std::vector<std::pair<std::size_t, std::size_t>> updated;
    // One greedy pass: each free incoming record, front to back, takes the first free shown one
    // that matches. The taken flags carry over between passes, so a later, looser match can't undo
    // an earlier one.
    auto pair = [&](const std::function<bool(const MemoRecord&, const MemoRecord&)>& match,
                    bool exact) {
        for (std::size_t j = 0; j < incoming.size(); ++j) {
            if (incomingTaken[j]) {
                continue;
            }
            for (std::size_t i = 0; i < shown.size(); ++i) {
                if (!shownTaken[i] && match(shown[i], incoming[j])) {
                    shownTaken[i] = incomingTaken[j] = true;
                    if (exact) {
                        kept.push_back(i);
                    } else {
                        updated.emplace_back(i, j);
                    }
                    break;
                }
            }
        }
    };
    pair([](const MemoRecord& a, const MemoRecord& b) { return a == b; }, true);
    // Text goes before rectangle so that a memo moved to where another stood keeps its own window
    // instead of taking over the other's.
    pair([](const MemoRecord& a, const MemoRecord& b) { return a.text == b.text; }, false);
    pair(sameRectangle, false);

    ReloadPlan plan;
    // Pairs were found in incoming order; sorting puts them in shown order. Shown A, B against
    // incoming B, A gives 1, 0 and becomes 0, 1.
    std::sort(kept.begin(), kept.end());
    plan.keep = std::move(kept);
    std::sort(updated.begin(), updated.end());
    plan.update = std::move(updated);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (!shownTaken[i]) {
            plan.remove.push_back(i);
        }
    }
    for (std::size_t j = 0; j < incoming.size(); ++j) {
        if (!incomingTaken[j]) {
            plan.create.push_back(j);
        }
    }
    return plan;
}

bool sameMemos(std::vector<MemoRecord> a, std::vector<MemoRecord> b) {
    auto less = [](const MemoRecord& x, const MemoRecord& y) { return ordered(x) < ordered(y); };
    std::sort(a.begin(), a.end(), less);
    std::sort(b.begin(), b.end(), less);
    return a == b;
}

namespace {

using Counts =
    std::map<std::tuple<std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::string>, int>;

Counts counted(const std::vector<MemoRecord>& records) {
    Counts counts;
    for (const MemoRecord& r : records) {
        ++counts[ordered(r)];
    }
    return counts;
}

int countOf(const Counts& counts, const Counts::key_type& key) {
    auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

}  // namespace

// Works on counts, so duplicates matter. If base is {A}, ours {B} and incoming {A}, our B is
// missing and the answer is false. If base is {A, A}, ours {A} and incoming {A, A}, the copy we
// removed is back, and the second loop answers false.
bool holdsChangesSince(const std::vector<MemoRecord>& base, const std::vector<MemoRecord>& ours,
                       const std::vector<MemoRecord>& incoming) {
    const Counts was = counted(base);
    const Counts now = counted(ours);
    const Counts theirs = counted(incoming);
    for (const auto& [record, count] : now) {
        // Made or changed since: as many of it as there are now.
        if (count > countOf(was, record) && countOf(theirs, record) < count) {
            return false;
        }
    }
    // Walks `was`, not `now`, because a record removed entirely no longer has an entry in `now`.
    for (const auto& [record, count] : was) {
        // Removed or changed since: no more of it than there are now.
        if (countOf(now, record) < count && countOf(theirs, record) > countOf(now, record)) {
            return false;
        }
    }
    return true;
}

}  // namespace tacklet
