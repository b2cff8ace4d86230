#include "core/res/error_text.h"

#include <cstring>

#include "core/res/string_table.h"
#include "core/store/safe_file.h"

namespace tacklet {

std::string errorText(int error) {
    switch (error) {
        case kNotARegularFile:
            return std::string(loadString(IDS_NOT_A_REGULAR_FILE));
        case kLinkTargetMissing:
            return std::string(loadString(IDS_LINK_TARGET_MISSING));
        default:
            break;
    }
    char buffer[256];
    // The GNU strerror_r returns the text, which need not be in the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

}  // namespace tacklet
