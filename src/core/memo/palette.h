// The four memo colours, selected by the first byte of a memo's window text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/res/string_table.h"

namespace tacklet {

// Colour values as 0x00BBGGRR.
inline constexpr std::uint32_t MemoPalette[4] = {0xAAFFFF, 0xC0FF81, 0xFF7FFF, 0xFFFF81};

// The palette entry (0 to 3) of a window text, or nothing for white.
constexpr std::optional<int> paletteIndex(std::string_view windowText) {
    if (windowText.empty() || windowText[0] < '1' || windowText[0] > '4') {
        return std::nullopt;
    }
    return windowText[0] - '1';
}

constexpr int redOf(std::uint32_t colour) {
    return static_cast<int>(colour & 0xFF);
}
constexpr int greenOf(std::uint32_t colour) {
    return static_cast<int>((colour >> 8) & 0xFF);
}
constexpr int blueOf(std::uint32_t colour) {
    return static_cast<int>((colour >> 16) & 0xFF);
}

// The name of each palette entry.
constexpr StringId colourNameIdOf(int index) {
    constexpr StringId kNames[] = {IDS_COLOUR_1, IDS_COLOUR_2, IDS_COLOUR_3, IDS_COLOUR_4};
    return kNames[index];
}

// The string of the colour a window text shows, by name.
constexpr StringId colourNameId(std::string_view windowText) {
    const std::optional<int> index = paletteIndex(windowText);
    return index ? colourNameIdOf(*index) : IDS_COLOUR_WHITE;
}

}  // namespace tacklet
