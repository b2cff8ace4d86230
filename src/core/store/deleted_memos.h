// The memos the user deleted, kept in a file of their own in the state folder so that each can
// be brought back, the one deleted last first. The file:
//   Tacklet deleted memos 1                    (what it is, and the form's version)
//   then a line per memo, oldest first: the moment it went (seconds since 1970), byte 0x01,
//   then the memo's record as the data file has it (left, top, width, height, window text,
//   each ended by 0x01, line breaks in the text as 0x03), CR LF. The text is the program's
//   own form (UTF-8, with the marks of memo_text_codec.h), so that a memo comes back with the
//   very bytes it had, whatever the data file's encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/memo_record.h"
#include "core/store/safe_file.h"

namespace tacklet {

inline constexpr const char* kDeletedMemosFileName = "deleted-memos";
inline constexpr std::string_view kDeletedMemosHeader = "Tacklet deleted memos 1";
// A deleted memo is kept this long, and the last ones this many whatever their age.
inline constexpr std::int64_t kDeletedMemosKeptForSeconds = 30 * 24 * 60 * 60;
inline constexpr std::size_t kDeletedMemosKeptAtLeast = 200;

struct DeletedMemo {
    std::int64_t when = 0;  // the moment it went, in seconds since 1970
    MemoRecord record;
    friend bool operator==(const DeletedMemo&, const DeletedMemo&) = default;
};

std::string formatDeletedMemos(std::span<const DeletedMemo> memos);

struct DeletedMemosRead {
    std::vector<DeletedMemo> memos;  // oldest first
    // Lines that are no deleted memo, the first line included when it does not say what the
    // file is.
    int unreadLines = 0;
};
DeletedMemosRead parseDeletedMemos(std::string_view bytes);

// Which of `memos` (oldest first) stay: every one that went within the kept time before `now`,
// and the last kDeletedMemosKeptAtLeast whatever their age.
std::vector<DeletedMemo> keptDeletedMemos(std::vector<DeletedMemo> memos, std::time_t now);

// "deleted-memos.damaged-YYYYMMDD-HHMMSS" in local time: a damaged file, kept as found.
std::string damagedDeletedMemosName(std::time_t when);

// The deleted memos of a run: what the file holds, and what this run added and took back. A
// memo taken to be brought back stays in the file until the data file holds it again, so that
// no moment exists in which it is in neither.
class DeletedMemoFile {
  public:
    // `directory` (with a trailing '/') is made, for the user alone, at the first write.
    explicit DeletedMemoFile(std::string directory);

    std::string path() const { return directory_ + kDeletedMemosFileName; }

    struct Loaded {
        // A missing file is no failure; a damaged one that could not be kept is, and then what
        // could be read is used all the same.
        FileResult file;
        int unreadLines = 0;  // what a damaged file held that is no deleted memo
        std::string keptAs;   // where a damaged file was kept as found
    };
    // Reads the file. A damaged one is kept under its damaged name first and what could be read
    // is used; one that is there but cannot be read is never written over.
    Loaded load(std::time_t now = std::time(nullptr));

    // Memos that went at `now`, written to the file at once. When the file cannot be written
    // they are still here, to be brought back in this run.
    FileResult keep(std::span<const MemoRecord> records, std::time_t now = std::time(nullptr));

    // The memo deleted last of those not taken yet, now taken; nothing when none is left. It
    // is dropped from the file once `savesDone` reaches `heldAfterSaves`: the number of the
    // data file's saves after which the data file holds it.
    std::optional<DeletedMemo> take(std::uint64_t heldAfterSaves);
    // So many saves of the data file succeeded: the memos taken that it holds now leave the
    // file.
    FileResult savesDone(std::uint64_t saves);

    // How many memos can still be taken.
    std::size_t available() const;

  private:
    FileResult write();

    struct Entry {
        DeletedMemo memo;
        bool taken = false;
        std::uint64_t heldAfterSaves = 0;
    };
    std::string directory_;
    std::vector<Entry> entries_;  // oldest first
    FileResult refusal_;
};

}  // namespace tacklet
