// Code page 932 (Japanese) text: the byte form of every memo and setting.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tacklet {

// First byte of a two-byte CP932 character.
constexpr bool isCp932LeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The longest prefix of `bytes` of at most `limit` bytes that does not split a two-byte
// character or a CR LF pair.
std::size_t cp932PrefixLength(std::string_view bytes, std::size_t limit);

// Converts between CP932 bytes and UTF-8. One object keeps its converters open, so a caller
// converting many strings pays for opening them once.
class Cp932 {
  public:
    Cp932();
    ~Cp932();
    Cp932(const Cp932&) = delete;
    Cp932& operator=(const Cp932&) = delete;

    // For display: every byte that is not valid CP932 becomes U+FFFD.
    std::string toUtf8(std::string_view bytes);

    // Nothing when a byte is not valid CP932.
    std::optional<std::string> toUtf8Whole(std::string_view bytes);

    // Nothing when the text holds a character that CP932 cannot hold.
    std::optional<std::string> fromUtf8(std::string_view utf8);

    // Whether one Unicode character can be stored in CP932, and its length in bytes there.
    std::optional<std::size_t> encodedLength(char32_t c);

  private:
    void* toUtf8_;
    void* fromUtf8_;
};

// Appends the UTF-8 form of one character.
void appendUtf8(std::string& out, char32_t c);

// Decodes one UTF-8 character at `pos`, advancing it; malformed input gives U+FFFD.
char32_t nextUtf8(std::string_view s, std::size_t& pos);

}  // namespace tacklet
