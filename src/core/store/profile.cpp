/*
 * Holds a settings text as lines, each with its own line end, so that setting one value leaves the
 * other lines as they were, save for a missing line end that an insertion fills in. load() or
 * loadText() replaces the lines, and every lookup parses them anew through read(), so no index has
 * to be kept in step. setString() changes the lines in memory alone; save() writes them out. Names
 * match without ASCII case, and the first matching entry wins.
 */
#include "core/store/profile.h"

#include <cerrno>

#include "core/platform/code_page.h"
#include "core/store/number_field.h"

namespace tacklet {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names compare without case, as the profile functions compare them.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool enclosedInQuotes(std::string_view value) {
    // The size test keeps a lone quote character from counting as both ends of a pair.
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
           value.back() == value.front();
}

}  // namespace

// "12px" gives 12, "px" gives 0, and "4294967295" comes out as -1.
int parseProfileInt(std::string_view value) {
    std::uint32_t sum = 0;
    readNumberField(value.data(), value.data() + value.size(), sum);
    return static_cast<int>(sum);
}

FileResult Profile::load(const std::string& path) {
    std::string bytes;
    FileResult read = readWholeFile(path, bytes);
    // Runs before the result is looked at, so a failed read also drops the lines held earlier. A
    // missing file then counts as success, with defaults for all lookups.
    loadText(bytes);
    if (!read.ok && read.error == ENOENT) {
        return FileResult::success();
    }
    return read;
}

void Profile::loadText(std::string_view text) {
    lines_.clear();
    // A line ends at LF (a CR before it belongs to the line end) or at a lone CR.
    std::size_t start = 0;
    // "a\r\nb\rc" becomes "a" ended by CR LF, "b" ended by CR and "c" with no end.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            bool crlf = i > start && text[i - 1] == '\r';
            std::size_t end = crlf ? i - 1 : i;
            lines_.push_back({std::string(text.substr(start, end - start)), crlf ? "\r\n" : "\n"});
            start = i + 1;
        } else if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
            lines_.push_back({std::string(text.substr(start, i - start)), "\r"});
            start = i + 1;
        }
    }
    // The empty end records that the last line had none, so text() gives back the loaded bytes
    // exactly.
    if (start < text.size()) {
        lines_.push_back({std::string(text.substr(start)), ""});
    }
}

// The name and value returned are views into the line's text and hold only until that text
// changes.
Profile::Reading Profile::read(const Line& line) {
    std::string_view t = trimmed(line.text);
    if (t.empty() || t.front() == ';' || t.front() == '#') {
        return {};
    }
    if (t.front() == '[') {
        std::size_t close = t.find(']');
        if (close == std::string_view::npos) {
            return {};
        }
        // Anything after the bracket is ignored: "[ Main ] x" names the section "Main".
        return {Reading::Section, trimmed(t.substr(1, close - 1)), {}};
    }
    // The first equals sign divides the line, so "a = b=c" is key "a" with value "b=c".
    std::size_t equals = t.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    std::string_view key = trimmed(t.substr(0, equals));
    if (key.empty()) {
        return {};
    }
    return {Reading::Entry, key, trimmed(t.substr(equals + 1))};
}

std::size_t Profile::indexOf(std::string_view section, std::string_view key) const {
    // Entries ahead of the first header belong to the section with the empty name. A section that
    // appears twice is searched in both places.
    std::string_view current;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Reading r = read(lines_[i]);
        if (r.kind == Reading::Section) {
            current = r.name;
        } else if (r.kind == Reading::Entry && sameName(current, section) &&
                   sameName(r.name, key)) {
            return i;
        }
    }
    return kNotFound;
}

const Profile::Line* Profile::find(std::string_view section, std::string_view key) const {
    std::size_t i = indexOf(section, key);
    return i == kNotFound ? nullptr : &lines_[i];
}

std::vector<ProfileEntry> Profile::entries() const {
    std::vector<ProfileEntry> out;
    std::string_view current;
    for (const Line& line : lines_) {
        Reading r = read(line);
        if (r.kind == Reading::Section) {
            current = r.name;
        } else if (r.kind == Reading::Entry) {
            // Values keep their enclosing quotes here, unlike in getString(), and a repeated key
            // is listed each time.
            out.push_back({std::string(current), std::string(r.name), std::string(r.value)});
        }
    }
    return out;
}

bool Profile::hasKey(std::string_view section, std::string_view key) const {
    return find(section, key) != nullptr;
}

int Profile::getInt(std::string_view section, std::string_view key, int defaultValue) const {
    const Line* line = find(section, key);
    if (line == nullptr) {
        return defaultValue;
    }
    std::string_view value = read(*line).value;
    // An empty value counts as absent, but one without digits gives 0, not the default.
    return value.empty() ? defaultValue : parseProfileInt(value);
}

std::string Profile::getString(std::string_view section, std::string_view key,
                               std::string_view defaultValue, std::size_t bufferSize) const {
    const Line* line = find(section, key);
    std::string_view value = defaultValue;
    if (line != nullptr) {
        value = read(*line).value;
        if (enclosedInQuotes(value)) {
            value = value.substr(1, value.size() - 2);
        }
    }
    // Must come before the subtraction below, which would wrap around for 0. The default value is
    // subject to the same length limit.
    if (bufferSize == 0) {
        return {};
    }
    return std::string(value.substr(0, cp932PrefixLength(value, bufferSize - 1)));
}

std::string_view Profile::newLine() const {
    // New lines end as the file's lines do.
    for (const Line& line : lines_) {
        if (!line.end.empty()) {
            return line.end;
        }
    }
    return "\n";
}

void Profile::setString(std::string_view section, std::string_view key, std::string_view value) {
    // A line break inside the value would start a new line in the file. The explicit length 3 is
    // needed because the literal would otherwise end at its zero byte.
    value = value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));
    // Reading drops enclosing quotes and surrounding blanks; quoted, such a value reads back
    // as it was written.
    bool padded = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    const bool quoted = enclosedInQuotes(value) || padded;
    std::string stored;
    stored.reserve(value.size() + 2);
    stored.append(quoted ? "\"" : "").append(value).append(quoted ? "\"" : "");
    // The key keeps the spelling it has in the file.
    if (std::size_t found = indexOf(section, key); found != kNotFound) {
        Line& line = lines_[found];
        // The name is a view into the text being replaced, so the new string is built in full
        // before the assignment.
        line.text = std::string(read(line).name) + "=" + stored;
        return;
    }
    std::string entry = std::string(key) + "=" + stored;
    // A copy, because newLine() can return a view into lines_, which the insertions below may
    // move.
    const std::string end(newLine());
    // After the last value of the section's first appearance, or right after its header.
    bool inSection = section.empty();
    std::size_t insertAt = 0;
    bool sectionFound = section.empty();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Reading r = read(lines_[i]);
        if (r.kind == Reading::Section) {
            // The next header ends the search. With "[A]", "x=1", an empty line and "[B]", a new
            // key of A goes in at index 2, ahead of the empty line.
            if (inSection) {
                break;
            }
            if (sameName(r.name, section)) {
                inSection = sectionFound = true;
                insertAt = i + 1;
            }
        } else if (r.kind == Reading::Entry && inSection) {
            insertAt = i + 1;
        }
    }
    if (!sectionFound) {
        if (!lines_.empty()) {
            if (lines_.back().end.empty()) {
                lines_.back().end = end;
            }
            // One empty line sets the new section apart, unless the text already ends with a blank
            // one.
            if (!trimmed(lines_.back().text).empty()) {
                lines_.push_back({"", end});
            }
        }
        std::string header = "[";
        header.append(section).append("]");
        lines_.push_back({std::move(header), end});
        insertAt = lines_.size();
    }
    // Without this, an entry added after an unended "x=1" would run on in the same line.
    if (insertAt > 0 && lines_[insertAt - 1].end.empty()) {
        lines_[insertAt - 1].end = end;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  Line{std::move(entry), end});
}

std::string Profile::text() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.text;
        out += line.end;
    }
    return out;
}

FileResult Profile::save(const std::string& path) const {
    auto slash = path.rfind('/');
    // A path without a slash leaves the directory empty and is all name.
    std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    makeDirectories(directory);
    return writeFileSafely({directory, name, ""}, text());
}

}  // namespace tacklet
