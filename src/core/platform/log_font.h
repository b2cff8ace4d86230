// A logical font in its classic 50-byte form: how the memo font is stored and compared.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tacklet {

inline constexpr std::size_t kLogFontSize = 50;
inline constexpr std::size_t kFaceNameSize = 32;

struct LogFont {
    std::int16_t lfHeight = 0;  // negative: pixel size of the em
    std::int16_t lfWidth = 0;
    std::int16_t lfEscapement = 0;
    std::int16_t lfOrientation = 0;
    std::int16_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    std::array<char, kFaceNameSize> lfFaceName{};  // CP932, NUL-terminated

    // The 50 bytes, little-endian, in field order.
    std::array<std::uint8_t, kLogFontSize> bytes() const;

    std::string_view faceName() const;
    // Stores at most 31 bytes, cut at a character boundary; the rest of the field is zeroed.
    void setFaceName(std::string_view cp932);

    // Fonts are the same exactly when all 50 bytes are.
    friend bool operator==(const LogFont& a, const LogFont& b) { return a.bytes() == b.bytes(); }
};

inline constexpr std::uint8_t kAnsiCharSet = 0;
inline constexpr std::uint8_t kShiftJisCharSet = 128;

inline constexpr std::uint8_t kFixedPitch = 1;
inline constexpr std::uint8_t kVariablePitch = 2;
inline constexpr std::uint8_t kFamilyRoman = 0x10;
inline constexpr std::uint8_t kFamilySwiss = 0x20;
inline constexpr std::uint8_t kFamilyModern = 0x30;
inline constexpr std::uint8_t kFamilyScript = 0x40;
inline constexpr std::uint8_t kFamilyDecorative = 0x50;

// The sizes, in points, that the font dialog offers.
inline constexpr int kFontSizeMin = 10;
inline constexpr int kFontSizeMax = 100;

// A point size as a character height in pixels at `dpi` dots per inch, negative as the
// classic font dialog stores it, and back.
int heightForPoints(int points, int dpi);
int pointsForHeight(int height, int dpi);

// The largest character height, in pixels, that the font dialog offers at `dpi`.
int largestFontHeight(int dpi);

// The part of a font's measurements that the program uses.
struct TextMetrics {
    int tmHeight = 0;
};

}  // namespace tacklet
