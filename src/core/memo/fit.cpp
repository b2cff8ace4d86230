/*
 * Walks the text behind the colour code line by line, keeping the widest width and adding up the
 * heights.
 */
#include "core/memo/fit.h"

#include <algorithm>

namespace tacklet {

std::optional<FitSize> fitSize(std::string_view windowText, const LineMeasurer& measurer) {
    if (windowText.size() <= 1) {
        return std::nullopt;
    }
    std::string_view text = windowText.substr(1);
    int width = 0;
    int height = 0;
    for (;;) {
        auto end = text.find("\r\n");
        // On the last line `end` is npos and this takes the rest, so a trailing CR LF adds an
        // empty line's height.
        std::string_view line = text.substr(0, end);
        width = std::max(width, measurer.width(line));
        height += measurer.height(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 2);
    }
    return FitSize{width + 4, height + 4};
}

}  // namespace tacklet
