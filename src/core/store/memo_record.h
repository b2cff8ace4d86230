// One memo as stored and arranged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tacklet {

// In a code page 932 file a window text is read into buffers of 384 bytes, so at most 383 bytes
// of it count.
inline constexpr std::size_t kWindowTextMax = 383;

struct MemoRecord {
    // Window rectangle in screen pixels; width and height are the outer size, border included.
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    // The colour code byte, then the memo text (see core/platform/memo_text_codec.h).
    std::string text;

    friend bool operator==(const MemoRecord&, const MemoRecord&) = default;
};

}  // namespace tacklet
