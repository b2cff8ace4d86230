/*
 * Turns an error number into text for the user. A switch maps the known numbers to string ids, and
 * the string table passed in supplies the words. A number without an id goes into a general
 * message instead, so the caller gets a text either way.
 */
#include "core/res/error_text.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "core/res/string_table.h"
#include "core/store/safe_file.h"

namespace tacklet {

namespace {

std::optional<StringId> reasonId(int error) {
    switch (error) {
        case kNotARegularFile:
            return IDS_NOT_A_REGULAR_FILE;
        // These codes share the switch with the errno values, so each must differ from every errno
        // case below, or the switch does not compile.
        case kLinkTargetMissing:
            return IDS_LINK_TARGET_MISSING;
        case kLinkAppeared:
            return IDS_LINK_APPEARED;
        case kAnotherUsersFile:
            return IDS_ANOTHER_USERS_FILE;
        case EACCES:
        case EPERM:
            return IDS_REASON_NO_PERMISSION;
        case ENOSPC:
            return IDS_REASON_DISK_FULL;
        case EDQUOT:
            return IDS_REASON_QUOTA;
        case EROFS:
            return IDS_REASON_READ_ONLY;
        case ENOENT:
            return IDS_REASON_NOT_FOUND;
        case EISDIR:
            return IDS_REASON_FOLDER_IN_THE_WAY;
        case ENOTDIR:
            return IDS_REASON_FILE_IN_THE_WAY;
        case EIO:
            return IDS_REASON_DISK_ERROR;
        case ENAMETOOLONG:
            return IDS_REASON_NAME_TOO_LONG;
        case ELOOP:
            return IDS_REASON_LINK_LOOP;
        case EMFILE:
        case ENFILE:
            return IDS_REASON_TOO_MANY_FILES;
        case ENOMEM:
            return IDS_REASON_NO_MEMORY;
        case EBUSY:
        case ETXTBSY:
            return IDS_REASON_BUSY;
        case EEXIST:
            return IDS_REASON_EXISTS;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string errorText(int error, const StringTable& strings) {
    if (const std::optional<StringId> id = reasonId(error)) {
        return strings.text(*id);
    }
    // This glibc call gives the symbolic name, such as "EPIPE", which has no case above, and null
    // for a number it does not know; the number itself is then shown.
    const char* name = ::strerrorname_np(error);
    return strings.format(IDS_REASON_OTHER,
                          {name != nullptr ? std::string(name) : std::to_string(error)});
}

}  // namespace tacklet
