// The size a memo takes to show exactly its text: the widest line across, the lines down,
// plus the border and the text inset (4 pixels in each direction).
#pragma once

#include <optional>
#include <string_view>

namespace tacklet {

class LineMeasurer {
  public:
    virtual ~LineMeasurer() = default;
    // Width and height of one line without its line break, in pixels.
    virtual int width(std::string_view line) const = 0;
    virtual int height(std::string_view line) const = 0;
};

struct FitSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const FitSize&, const FitSize&) = default;
};

// The window size for a window text (colour code, then the text). Nothing when the memo text
// is empty: such a memo keeps its size. Lines break at CR LF only; long lines are not wrapped.
std::optional<FitSize> fitSize(std::string_view windowText, const LineMeasurer& measurer);

}  // namespace tacklet
