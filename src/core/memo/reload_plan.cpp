/*
 * Sorts the indices of two memo lists into four groups by greedy matching. Three passes, each with
 * a looser test, share two vectors of taken flags, so a record claimed by one pass is out of reach
 * of the next. What no pass claimed is then removed, if shown, or created, if incoming.
 */
#include "core/memo/reload_plan.h"

#include <algorithm>
#include <functional>

namespace tacklet {

namespace {

bool sameRectangle(const MemoRecord& a, const MemoRecord& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

}  // namespace

ReloadPlan planReload(std::span<const MemoRecord> shown, std::span<const MemoRecord> incoming) {
    std::vector<bool> shownTaken(shown.size(), false);
    std::vector<bool> incomingTaken(incoming.size(), false);
    std::vector<std::size_t> kept;
    std::vector<std::pair<std::size_t, std::size_t>> updated;
    auto pair = [&](const std::function<bool(const MemoRecord&, const MemoRecord&)>& match,
                    bool exact) {
        for (std::size_t j = 0; j < incoming.size(); ++j) {
            if (incomingTaken[j]) {
                continue;
            }
            for (std::size_t i = 0; i < shown.size(); ++i) {
                // The first free shown record wins: with two equal shown records and one incoming
                // copy, index 0 is paired and index 1 stays free for the later passes.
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
    pair([](const MemoRecord& a, const MemoRecord& b) { return a.text == b.text; }, false);
    pair(sameRectangle, false);

    ReloadPlan plan;
    // Pairs were collected in incoming order, pass by pass; sorting puts both lists in order of
    // the shown index.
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

}  // namespace tacklet
