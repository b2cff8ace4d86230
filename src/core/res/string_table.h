// The program's interface texts, looked up by id (UTF-8).
#pragma once

#include <string_view>

namespace tacklet {

enum StringId : int {
    IDS_SAVE = 10001,
    IDS_ARRANGE = 10002,
    IDS_ABOUT = 10003,
    IDS_WINDOW_FAILED = 10004,
    IDS_NEW = 10007,
    IDS_SETTINGS = 10008,
    IDS_DELETE_CAPTION = 10009,
    IDS_DELETE_TEXT = 10010,

    // A memo holds characters that the data file's encoding lacks.
    IDS_KEEP_AS_UNICODE = 10160,
    IDS_CLASSIC_COPY_KEPT_AS = 10161,

    IDS_MENU_RESTORE = 10101,
    IDS_MENU_MAXIMIZE = 10102,
    IDS_MENU_MOVE = 10103,
    IDS_MENU_CLOSE = 10104,

    IDS_SAVE_FAILED = 10110,
    IDS_SAVE_FAILED_AT_CLOSE = 10111,
    IDS_SETTINGS_SAVE_FAILED = 10112,
    IDS_SETTINGS_SAVE_FAILED_AT_CLOSE = 10113,

    IDS_DATA_DAMAGED = 10120,
    IDS_DATA_UNREADABLE = 10121,
    IDS_DAMAGED_KEPT_AS = 10122,
    IDS_SETTINGS_UNREADABLE = 10123,

    // Reasons that have no errno text.
    IDS_NOT_A_REGULAR_FILE = 10130,
    IDS_LINK_TARGET_MISSING = 10131,

    IDS_LOCK_FAILED = 10140,

    // Another program changed the data file.
    IDS_OTHER_VERSION_KEPT = 10150,
    IDS_DAMAGED_VERSION_KEPT = 10151,
};

// An empty text for an id that the table does not hold.
std::string_view loadString(int id);

}  // namespace tacklet
