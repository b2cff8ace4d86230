/*
 * Serialises a logical font and converts between point sizes and pixel heights; since fonts are
 * compared through bytes(), setFaceName() must clear the whole field, or leftovers of a longer
 * name could make equal fonts differ.
 */
#include "core/platform/log_font.h"

#include <algorithm>
#include <cstring>

#include "core/platform/code_page.h"

namespace tacklet {

std::array<std::uint8_t, kLogFontSize> LogFont::bytes() const {
    std::array<std::uint8_t, kLogFontSize> out{};
    std::size_t i = 0;
    auto put16 = [&](std::int16_t v) {
        auto u = static_cast<std::uint16_t>(v);
        out[i++] = static_cast<std::uint8_t>(u & 0xFF);
        out[i++] = static_cast<std::uint8_t>(u >> 8);
    };
    put16(lfHeight);
    put16(lfWidth);
    put16(lfEscapement);
    put16(lfOrientation);
    put16(lfWeight);
    for (std::uint8_t b : {lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision,
                           lfClipPrecision, lfQuality, lfPitchAndFamily}) {
        out[i++] = b;
    }
    std::memcpy(out.data() + i, lfFaceName.data(), kFaceNameSize);
    return out;
}

// The view points into this object, and a field without a NUL gives all 32 bytes.
std::string_view LogFont::faceName() const {
    const char* begin = lfFaceName.data();
    const char* end = std::find(begin, begin + kFaceNameSize, '\0');
    return {begin, static_cast<std::size_t>(end - begin)};
}

int heightForPoints(int points, int dpi) {
    long long p = static_cast<long long>(points) * dpi;
    // Adding 36, half of 72, rounds to nearest: 10 points at 96 dpi give 996 / 72 = 13, stored as
    // -13, which pointsForHeight() turns back into 984 / 96 = 10.
    return -static_cast<int>((p + 36) / 72);
}

int pointsForHeight(int height, int dpi) {
    if (dpi <= 0) {
        return 0;
    }
    long long p = static_cast<long long>(height < 0 ? -height : height) * 72;
    return static_cast<int>((p + dpi / 2) / dpi);
}

int largestFontHeight(int dpi) {
    return -heightForPoints(kFontSizeMax, dpi);
}

void LogFont::setFaceName(std::string_view cp932) {
    lfFaceName.fill('\0');
    // The limit of 31 leaves a closing NUL in the zeroed field.
    std::size_t n = cp932PrefixLength(cp932.substr(0, cp932.find('\0')), kFaceNameSize - 1);
    std::memcpy(lfFaceName.data(), cp932.data(), n);
}

}  // namespace tacklet
