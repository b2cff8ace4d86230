/*
 * Keeps a profile of sections and keys in memory through SimpleIni and adds its own rules for
 * numbers, quotes and length limits. load() reads a file and passes it to loadText(), which
 * replaces everything held before; the getters and setString() work on that copy, and nothing
 * reaches the disk until save() writes text(). Comments at the very end of the profile are kept
 * apart in trailer_ and put back by text().
 */
#include "store/profile.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <sys/stat.h>

#include "platform/code_page.h"

namespace tacklet {

// Bytes are taken as they are instead of as UTF-8, a repeated key holds one value, and keys are
// written without spaces around the equals sign.
struct Profile::Ini {
    Ini() {
        ini.SetUnicode(false);
        ini.SetMultiKey(false);
        ini.SetSpaces(false);
    }
    CSimpleIniA ini;
};

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The comment lines and blank lines at the very end of a profile. A lone CR ends a line for
// the parser too, so it splits lines here as well: a key after a CR is never taken for part
// of a comment.
std::string trailingComments(std::string_view text) {
    const std::string_view breaks("\r\n");
    std::size_t end = text.size();
    std::size_t keep = end;
    // Walks backwards line by line until a line that is neither blank nor a comment. The CR and LF
    // of one line end count as two breaks with an empty line between them, which does no harm
    // here.
    while (end > 0) {
        std::size_t last = text.find_last_of(breaks, end - 1);
        std::size_t start = last == std::string_view::npos ? 0 : last + 1;
        std::string_view line = text.substr(start, end - start);
        std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line[first] != ';' && line[first] != '#') {
            break;
        }
        if (first != std::string_view::npos) {
            // Moves only on a comment line, so blank lines before the first comment stay out. For
            // "a=1\n\n;x\n;y\n" the result is ";x\n;y".
            keep = start;
        }
        if (last == std::string_view::npos) {
            break;
        }
        end = last;
    }
    std::string trailer(text.substr(keep));
    // Only comments, not the blank lines around them.
    while (!trailer.empty() && (trailer.back() == '\n' || trailer.back() == '\r')) {
        trailer.pop_back();
    }
    return trailer;
}

// SimpleIni takes NUL-terminated strings, which a view need not be.
std::string makeString(std::string_view s) {
    return std::string(s);
}

void makeDirectories(const std::string& path) {
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/') {
            ::mkdir(path.substr(0, i).c_str(), 0700);
        }
    }
}

}  // namespace

// Blanks, one sign, then digits up to the first other character: "12abc" gives 12 and "abc" gives
// 0. The sum is unsigned and wraps in 32 bits, so "4294967295" gives -1.
int parseProfileInt(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size() && isBlank(value[i])) {
        ++i;
    }
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) {
        negative = value[i] == '-';
        ++i;
    }
    std::uint32_t sum = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        sum = sum * 10u + static_cast<std::uint32_t>(value[i] - '0');
    }
    if (negative) {
        sum = 0u - sum;
    }
    return static_cast<int>(sum);
}

// These members are defined here because destroying the unique_ptr needs the complete Ini. A
// moved-from profile has no Ini, so it must be loaded or assigned again before other use.
Profile::Profile() : ini_(std::make_unique<Ini>()) {}
Profile::~Profile() = default;
Profile::Profile(Profile&&) noexcept = default;
Profile& Profile::operator=(Profile&&) noexcept = default;

FileResult Profile::load(const std::string& path) {
    std::string bytes;
    FileResult read = readWholeFile(path, bytes);
    // Runs before the result is looked at, so the old keys are gone even when reading fails. A
    // missing file counts as success.
    loadText(bytes);
    if (!read.ok && read.error == ENOENT) {
        return FileResult::success();
    }
    return read;
}

void Profile::loadText(std::string_view text) {
    ini_ = std::make_unique<Ini>();
    // A NUL byte would end the parse early; whatever follows it is still read.
    std::string bytes(text);
    for (char& c : bytes) {
        if (c == '\0') {
            c = '\n';
        }
    }
    ini_->ini.LoadData(bytes.data(), bytes.size());
    trailer_ = trailingComments(bytes);
}

// A key with an empty value counts as present, although getInt() gives the default for it.
bool Profile::hasKey(std::string_view section, std::string_view key) const {
    return ini_->ini.GetValue(makeString(section).c_str(), makeString(key).c_str(), nullptr) !=
           nullptr;
}

int Profile::getInt(std::string_view section, std::string_view key, int defaultValue) const {
    const char* value =
        ini_->ini.GetValue(makeString(section).c_str(), makeString(key).c_str(), nullptr);
    if (value == nullptr || *value == '\0') {
        return defaultValue;
    }
    return parseProfileInt(value);
}

std::string Profile::getString(std::string_view section, std::string_view key,
                               std::string_view defaultValue, std::size_t bufferSize) const {
    const char* found =
        ini_->ini.GetValue(makeString(section).c_str(), makeString(key).c_str(), nullptr);
    std::string_view value = found != nullptr ? std::string_view(found) : defaultValue;
    // One pair of matching quotes is removed, and only from a stored value; the default is
    // returned with its quotes. The length test keeps a single quote character from counting as a
    // pair.
    if (found != nullptr && value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    // Checked first because bufferSize - 1 would wrap around at 0. The size includes room for a
    // terminating NUL, so 64 allows 63 bytes.
    if (bufferSize == 0) {
        return {};
    }
    return std::string(value.substr(0, cp932PrefixLength(value, bufferSize - 1)));
}

void Profile::setString(std::string_view section, std::string_view key, std::string_view value) {
    // The value ends at its first line break or NUL, since a break would start a new line in the
    // file. The length 3 is given because the set itself contains a NUL.
    value = value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));
    std::string stored(value);
    // Reading drops enclosing quotes and surrounding blanks; quoted, such a value reads back
    // as it was written.
    bool enclosed = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                    value.back() == value.front();
    bool padded = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    // 'x' with its single quotes is stored as "'x'"; reading removes just the outer pair.
    if (enclosed || padded) {
        stored = "\"" + stored + "\"";
    }
    ini_->ini.SetValue(makeString(section).c_str(), makeString(key).c_str(), stored.c_str());
}

std::string Profile::text() const {
    std::string out;
    ini_->ini.Save(out);
    if (!trailer_.empty()) {
        // The line feed in front keeps the comments from joining the last line.
        out += "\n" + trailer_ + "\n";
    }
    return out;
}

FileResult Profile::save(const std::string& path) const {
    auto slash = path.rfind('/');
    // Keeps the final '/', which makeDirectories() needs to create the last directory. A path
    // without one gives an empty directory.
    std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    makeDirectories(directory);
    return writeFileSafely({directory, name, ""}, text());
}

}  // namespace tacklet
