#include "core/store/deleted_memos.h"

#include <sys/stat.h>
#include <cerrno>

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

namespace tacklet {

namespace {

constexpr char kFieldEnd = '\x01';
constexpr char kLineBreakMark = '\x03';

template <typename Number>
void appendNumber(std::string& out, Number value) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// The text's line breaks as marks; a lone line feed too, so that no text ends its line early.
void appendStoredText(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += kLineBreakMark;
            ++i;
        } else if (text[i] == '\n') {
            out += kLineBreakMark;
        } else {
            out += text[i];
        }
    }
}

// A whole field of digits with an optional minus sign that `Number` holds; nothing else.
template <typename Number>
bool parseNumber(std::string_view field, Number& value) {
    std::int64_t wide = 0;
    const char* end = field.data() + field.size();
    auto [stop, error] = std::from_chars(field.data(), end, wide);
    if (error != std::errc() || stop != end || field.empty() || field.front() == '+' ||
        wide < std::numeric_limits<Number>::min() || wide > std::numeric_limits<Number>::max()) {
        return false;
    }
    value = static_cast<Number>(wide);
    return true;
}

// One line without its line end: six fields, the last (the text) running to the line's last
// field end, so that a field end inside a text does not cut it.
bool parseLine(std::string_view line, DeletedMemo& memo) {
    if (line.empty() || line.back() != kFieldEnd) {
        return false;
    }
    line.remove_suffix(1);
    std::string_view fields[5];
    for (std::string_view& field : fields) {
        const std::size_t end = line.find(kFieldEnd);
        if (end == std::string_view::npos) {
            return false;
        }
        field = line.substr(0, end);
        line.remove_prefix(end + 1);
    }
    MemoRecord& r = memo.record;
    if (!parseNumber(fields[0], memo.when) || !parseNumber(fields[1], r.left) ||
        !parseNumber(fields[2], r.top) || !parseNumber(fields[3], r.width) ||
        !parseNumber(fields[4], r.height)) {
        return false;
    }
    r.text.clear();
    r.text.reserve(line.size() + 8);
    for (char c : line) {
        if (c == kLineBreakMark) {
            r.text += "\r\n";
        } else {
            r.text += c;
        }
    }
    return true;
}

// Whether the memo at `index` of `count` (oldest first), gone at `when`, is still kept.
bool stays(std::size_t index, std::size_t count, std::int64_t when, std::time_t now) {
    const std::size_t lastOnes =
        count > kDeletedMemosKeptAtLeast ? count - kDeletedMemosKeptAtLeast : 0;
    return index >= lastOnes ||
           when >= static_cast<std::int64_t>(now) - kDeletedMemosKeptForSeconds;
}

}  // namespace

std::string formatDeletedMemos(std::span<const DeletedMemo> memos) {
    std::string out(kDeletedMemosHeader);
    out += "\r\n";
    for (const DeletedMemo& memo : memos) {
        const MemoRecord& r = memo.record;
        appendNumber(out, memo.when);
        out += kFieldEnd;
        for (std::int16_t number : {r.left, r.top, r.width, r.height}) {
            appendNumber(out, number);
            out += kFieldEnd;
        }
        appendStoredText(out, r.text);
        out += kFieldEnd;
        out += "\r\n";
    }
    return out;
}

DeletedMemosRead parseDeletedMemos(std::string_view bytes) {
    DeletedMemosRead read;
    bool first = true;
    while (!bytes.empty()) {
        const std::size_t lf = bytes.find('\n');
        std::string_view line = bytes.substr(0, lf);
        bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (std::exchange(first, false)) {
            if (line != kDeletedMemosHeader) {
                ++read.unreadLines;
            }
            continue;
        }
        DeletedMemo memo;
        if (parseLine(line, memo)) {
            read.memos.push_back(std::move(memo));
        } else if (!line.empty()) {
            ++read.unreadLines;
        }
    }
    return read;
}

std::vector<DeletedMemo> keptDeletedMemos(std::vector<DeletedMemo> memos, std::time_t now) {
    std::vector<DeletedMemo> kept;
    kept.reserve(memos.size());
    for (std::size_t i = 0; i < memos.size(); ++i) {
        if (stays(i, memos.size(), memos[i].when, now)) {
            kept.push_back(std::move(memos[i]));
        }
    }
    return kept;
}

std::string damagedDeletedMemosName(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string(kDeletedMemosFileName) + ".damaged-" + stamp;
}

DeletedMemoFile::DeletedMemoFile(std::string directory)
    : directory_(directory.empty() ? std::string() : withSlash(std::move(directory))) {}

DeletedMemoFile::Loaded DeletedMemoFile::load(std::time_t now) {
    Loaded loaded;
    entries_.clear();
    refusal_ = FileResult::success();
    if (directory_.empty()) {
        return loaded;
    }
    std::string bytes;
    FilePermissions permissions;
    FileResult read = readWholeFile(path(), bytes, &permissions);
    if (!read.ok) {
        // Nothing there, or no folder for it (a file in the way): nothing to read.
        if (read.error != ENOENT && read.error != ENOTDIR) {
            // There, but not to be read: never written over.
            loaded.file = read;
            refusal_ = read;
        }
        return loaded;
    }
    DeletedMemosRead parsed = parseDeletedMemos(bytes);
    loaded.unreadLines = parsed.unreadLines;
    if (parsed.unreadLines > 0) {
        // Kept as found, as private as it was; the next write holds what could be read.
        std::string name = damagedDeletedMemosName(now);
        struct stat st {};
        for (int n = 2; ::lstat((directory_ + name).c_str(), &st) == 0; ++n) {
            name = damagedDeletedMemosName(now) + "-" + std::to_string(n);
        }
        FileResult copied = writeFileSafely({directory_, name, ""}, bytes, permissions);
        if (copied.ok) {
            loaded.keptAs = directory_ + name;
        } else {
            // Without a copy the damaged file must stay as it is.
            refusal_ = copied;
            loaded.file = copied;
        }
    }
    // What has expired since is not offered; the next write leaves it out.
    for (DeletedMemo& memo : keptDeletedMemos(std::move(parsed.memos), now)) {
        entries_.push_back({std::move(memo)});
    }
    return loaded;
}

FileResult DeletedMemoFile::keep(std::span<const MemoRecord> records, std::time_t now) {
    if (records.empty()) {
        return FileResult::success();
    }
    for (const MemoRecord& record : records) {
        entries_.push_back({{static_cast<std::int64_t>(now), record}});
    }
    // What has expired goes from the file; a memo taken stays until the data file holds it.
    std::vector<Entry> entries;
    entries.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.taken || stays(i, entries_.size(), e.memo.when, now)) {
            entries.push_back(std::move(e));
        }
    }
    entries_ = std::move(entries);
    return write();
}

std::optional<DeletedMemo> DeletedMemoFile::take(std::uint64_t heldAfterSaves) {
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
        if (!e->taken) {
            e->taken = true;
            e->heldAfterSaves = heldAfterSaves;
            return e->memo;
        }
    }
    return std::nullopt;
}

FileResult DeletedMemoFile::savesDone(std::uint64_t saves) {
    const auto held = [saves](const Entry& e) { return e.taken && e.heldAfterSaves <= saves; };
    if (std::none_of(entries_.begin(), entries_.end(), held)) {
        return FileResult::success();
    }
    std::erase_if(entries_, held);
    return write();
}

std::size_t DeletedMemoFile::available() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.taken; }));
}

FileResult DeletedMemoFile::write() {
    if (!refusal_.ok) {
        return refusal_;
    }
    if (directory_.empty()) {
        // Nowhere to keep them (no home directory): they stay for this run only.
        return FileResult::failure(kDeletedMemosFileName, ENOENT);
    }
    std::vector<DeletedMemo> memos;
    memos.reserve(entries_.size());
    for (const Entry& e : entries_) {
        memos.push_back(e.memo);
    }
    makeDirectories(directory_);
    return writeFileSafely({directory_, kDeletedMemosFileName, ""}, formatDeletedMemos(memos));
}

}  // namespace tacklet
