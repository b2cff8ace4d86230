#include "core/platform/dialog_template.h"

namespace tacklet {

std::string labelText(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\x1e' && i + 2 < text.size() && text[i + 2] == '\x1f') {
            out += '&';
            out += text[i + 1];
            i += 3;
            // The kana alternative: one character, whose UTF-8 form is one lead byte and its
            // continuation bytes.
            if (i < text.size() && static_cast<unsigned char>(text[i]) >= 0xC0) {
                ++i;
                while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
                    ++i;
                }
            }
            continue;
        }
        out += text[i++];
    }
    return out;
}

}  // namespace tacklet
