/*
 * Prepares the icon menu's list of memos and the move that brings a chosen one into view.
 * memoListLine picks the line that memoListLabel turns into an item's text, newestFirst gives the
 * order, and intoView works out the new position. The functions share no state and leave their
 * input as it is.
 */
#include "core/memo/memo_list.h"

#include <algorithm>
#include <numeric>

namespace tacklet {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::string memoListLine(std::string_view windowText) {
    // An empty window text has no colour code to drop, and substr(1) on it would throw.
    std::string_view text = windowText.empty() ? windowText : windowText.substr(1);
    while (!text.empty()) {
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end);
        // Takes a whole run of line breaks, so CR LF and empty lines need no case of their own.
        while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) {
            text.remove_prefix(1);
        }
        while (!line.empty() && isBlank(line.front())) {
            line.remove_prefix(1);
        }
        while (!line.empty() && isBlank(line.back())) {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            std::string shown(line);
            std::replace(shown.begin(), shown.end(), '\t', ' ');
            return shown;
        }
    }
    return {};
}

std::string memoListLabel(std::size_t position, std::string_view line) {
    std::string label;
    // Positions count from 0: 0 gives "&1 ", 9 gives "1&0 ", and from 10 on there is no number.
    if (position < 9) {
        label = "&" + std::to_string(position + 1) + " ";
    } else if (position == 9) {
        label = "1&0 ";
    }
    for (char c : line) {
        label += c;
        if (c == '&') {
            label += '&';
        }
    }
    return label;
}

std::vector<std::size_t> newestFirst(const std::vector<std::optional<std::uint64_t>>& madeAt) {
    std::vector<std::size_t> order(madeAt.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Two memos without a number compare equal, so the stable sort leaves them as given: {5,
        // nothing, 9} gives 2, 0, 1.
        if (madeAt[a].has_value() != madeAt[b].has_value()) {
            return madeAt[a].has_value();
        }
        return madeAt[a].has_value() && *madeAt[a] > *madeAt[b];
    });
    return order;
}

std::optional<ListPoint> intoView(const ListRect& memo, const ListRect& area) {
    auto along = [](int at, int size, int from, int room) {
        // The far edge goes first and the near edge has the last word: size 300 at 50 in a room of
        // 200 from 0 goes to -100, then to 0.
        if (at + size > from + room) {
            at = from + room - size;
        }
        return std::max(at, from);
    };
    const ListPoint to{along(memo.x, memo.width, area.x, area.width),
                       along(memo.y, memo.height, area.y, area.height)};
    if (to == ListPoint{memo.x, memo.y}) {
        return std::nullopt;
    }
    return to;
}

}  // namespace tacklet
