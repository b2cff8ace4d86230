// The program's interface texts, looked up by id (UTF-8).
#pragma once

#include <initializer_list>
#include <string>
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
    IDS_KEEP_AS_UNICODE = 10180,
    IDS_CLASSIC_COPY_KEPT_AS = 10181,

    IDS_MENU_RESTORE = 10101,
    IDS_MENU_MAXIMIZE = 10102,
    IDS_MENU_MOVE = 10103,
    IDS_MENU_CLOSE = 10104,
    IDS_MEMO_LIST_BLANK = 10105,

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
    IDS_LINK_APPEARED = 10132,
    IDS_ANOTHER_USERS_FILE = 10133,

    // The program's own words for what the system's errors mean (error_text.h).
    IDS_REASON_NO_PERMISSION = 10160,
    IDS_REASON_DISK_FULL = 10161,
    IDS_REASON_QUOTA = 10162,
    IDS_REASON_READ_ONLY = 10163,
    IDS_REASON_NOT_FOUND = 10164,
    IDS_REASON_FOLDER_IN_THE_WAY = 10165,
    IDS_REASON_FILE_IN_THE_WAY = 10166,
    IDS_REASON_DISK_ERROR = 10167,
    IDS_REASON_NAME_TOO_LONG = 10168,
    IDS_REASON_LINK_LOOP = 10169,
    IDS_REASON_TOO_MANY_FILES = 10170,
    IDS_REASON_NO_MEMORY = 10171,
    IDS_REASON_BUSY = 10172,
    IDS_REASON_EXISTS = 10173,
    IDS_REASON_OTHER = 10174,

    IDS_LOCK_FAILED = 10140,

    // What the program says on the terminal: its command line, a second start, no display.
    IDS_HELP = 10200,
    IDS_USAGE = 10201,
    IDS_UNEXPECTED_ARGUMENT = 10202,
    IDS_TAKES_NO_VALUE = 10203,
    IDS_ONE_COMMAND_AT_A_TIME = 10204,
    IDS_AUTOSTART_NEEDS_A_VALUE = 10205,
    IDS_AUTOSTART_WRONG_VALUE = 10206,
    IDS_NEEDS_A_VALUE = 10207,
    IDS_UNKNOWN_OPTION = 10208,
    IDS_NEW_NOT_UTF8 = 10210,
    IDS_NEW_CONTROL_CHARACTER = 10212,
    IDS_NEW_TOO_LONG = 10213,
    IDS_NEW_TOO_LONG_UNICODE = 10214,
    IDS_NOT_RUNNING = 10220,
    IDS_REPLY_BUSY = 10221,
    IDS_REPLY_SAVE_FAILED = 10222,
    IDS_REPLY_QUIT_SAVE_FAILED = 10223,
    IDS_REPLY_REFUSED = 10224,
    IDS_REPLY_QUIT_SAVE_FAILED_AT = 10232,
    IDS_NO_ANSWER = 10225,
    IDS_NO_COMMANDS_AT = 10226,
    IDS_SOCKET_PATH_TOO_LONG = 10227,
    IDS_SOCKET_OF_ANOTHER_USER = 10228,
    IDS_ANSWER_TIMED_OUT = 10229,
    IDS_ANSWER_CONNECTION_CLOSED = 10230,
    IDS_ANSWER_UNKNOWN = 10231,
    IDS_CONNECT_TIMED_OUT = 10233,
    IDS_NO_DISPLAY = 10235,
    IDS_CANNOT_CONNECT_X = 10236,
    IDS_NO_WAYLAND_PLUGIN = 10237,
    IDS_CANNOT_CONNECT_WAYLAND = 10238,
    IDS_WAYLAND_PLACES_MEMOS = 10239,
    IDS_AUTOSTART_ON = 10240,
    IDS_AUTOSTART_OFF = 10241,
    IDS_AUTOSTART_ALREADY_OFF = 10242,
    IDS_AUTOSTART_FAILED = 10243,
    IDS_AUTOSTART_PATH_UNFIT = 10244,
    IDS_LOCK_FAILED_LINE = 10250,
    IDS_LOCK_NOT_A_DIRECTORY = 10252,
    IDS_LOCK_ANOTHER_USERS = 10253,
    IDS_LOCK_OPEN_TO_OTHERS = 10254,
    IDS_LOCK_NOT_USERS_FILE = 10257,
    IDS_LOCK_KEEPS_BEING_REPLACED = 10258,
    IDS_NO_COMMAND_SOCKET = 10256,
    IDS_SAVE_FAILED_LINE = 10260,
    IDS_SETTINGS_MOVED = 10270,
    IDS_SETTINGS_IN_BOTH_PLACES = 10271,
    IDS_SETTINGS_NOT_MOVED = 10272,
    IDS_SETTINGS_OLD_NOT_A_FILE = 10273,
    IDS_MEMOS_TAKEN_OVER = 10274,
    IDS_MEMOS_NOT_TAKEN_OVER = 10275,

    // The icon explains itself.
    IDS_TRAY_TIP = 10280,
    IDS_DESKTOP_ICON_TIP = 10281,
    IDS_FIRST_START_TRAY_HINT = 10282,

    // The memo colours by name, for a screen reader: the four of the palette, then white.
    IDS_COLOUR_1 = 10290,
    IDS_COLOUR_2 = 10291,
    IDS_COLOUR_3 = 10292,
    IDS_COLOUR_4 = 10293,
    IDS_COLOUR_WHITE = 10294,

    // Another program changed the data file: said without stopping the program.
    IDS_DAMAGED_VERSION_KEPT = 10151,
    IDS_MERGED_CHANGED_ON_BOTH = 10152,
    IDS_MERGED_KEPT_OVER_REMOVAL = 10153,
    IDS_EMPTIED_KEPT = 10154,
    IDS_FILE_NOT_FOLLOWED = 10155,
    IDS_TYPED_KEPT = 10156,
    IDS_BACKUP_NOT_WRITTEN = 10157,

    // Deleted memos brought back, and the daily copies of the data file.
    IDS_RESTORE_DELETED = 10300,
    IDS_MEMO_RESTORED = 10301,
    IDS_NOTHING_TO_RESTORE = 10302,
    IDS_MEMO_WITHOUT_TEXT = 10303,
    IDS_DELETED_NOT_KEPT = 10304,
    IDS_DELETED_FILE_DAMAGED = 10305,
    IDS_DELETED_FILE_UNREADABLE = 10306,
    IDS_DAILY_COPY_FAILED = 10307,
    IDS_REPLY_NOTHING_TO_RESTORE = 10308,
    IDS_BACKUPS_HEADER = 10310,
    IDS_BACKUP_LINE = 10311,
    IDS_BACKUP_UNREADABLE_LINE = 10312,
    IDS_NO_BACKUPS = 10313,
    IDS_BACKUPS_HOW_TO = 10314,
};

// An empty text for an id that the table does not hold.
std::string_view loadString(StringId id);

// `pattern` with %1 to %9 replaced by `args`, in one pass: a placeholder that an argument brings
// along stays as it is.
std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> args);

// The string table in one language. This one gives the source texts (loadString); the Qt layer
// gives one in the interface language (ui/platform/translation.h).
class StringTable {
  public:
    virtual ~StringTable() = default;
    virtual std::string text(StringId id) const;
    // The text of `id` with its placeholders filled in.
    std::string format(StringId id, std::initializer_list<std::string_view> args) const {
        return fillIn(text(id), args);
    }
};

}  // namespace tacklet
