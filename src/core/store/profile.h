// A private profile (INI) file read and written with the classic profile functions' rules:
// section and key names compare without case, an absent key gives the caller's default,
// values are bytes (CP932) kept as they are, and every write replaces the file atomically.
//
// The file is kept line by line: a write changes only the line of the key it writes (or adds
// one), so every other line (comments, other sections, lines the rules do not read) stays
// byte for byte, and what is written reads back exactly as the rules read it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/store/safe_file.h"

namespace tacklet {

// A number as the profile functions read it: blanks, one optional sign, decimal digits up to
// the first other character, summed in 32 bits with wrap-around.
int parseProfileInt(std::string_view value);

// One value of a profile, as read: names and value without the blanks around them.
struct ProfileEntry {
    std::string section;
    std::string key;
    std::string value;
    friend bool operator==(const ProfileEntry&, const ProfileEntry&) = default;
};

class Profile {
  public:
    // Reads the file; a missing file gives an empty profile. A damaged file is read as far as
    // it can be. A file that cannot be read, a link to nothing or a FIFO gives an empty
    // profile and a failure.
    FileResult load(const std::string& path);
    void loadText(std::string_view text);

    // The default when the key is absent or has no value.
    int getInt(std::string_view section, std::string_view key, int defaultValue) const;
    // At most bufferSize - 1 bytes, cut at a character boundary; enclosing quotes are dropped.
    std::string getString(std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t bufferSize) const;
    bool hasKey(std::string_view section, std::string_view key) const;
    // Every value, in file order. Keys before the first section header are in section "".
    std::vector<ProfileEntry> entries() const;

    // A value never carries a line break or a NUL into the file: it ends where one starts.
    void setString(std::string_view section, std::string_view key, std::string_view value);

    std::string text() const;
    // Creates the directory when it is missing. A link is written through to its target.
    FileResult save(const std::string& path) const;

  private:
    struct Line {
        std::string text;  // without its line end
        std::string end;   // "\r\n", "\n", "\r", or empty for a last line without one
    };
    // What a line is to the rules; names and values point into the line's text.
    struct Reading {
        enum Kind { Other, Section, Entry } kind = Other;
        std::string_view name;  // the section name, or the key
        std::string_view value;
    };
    static Reading read(const Line& line);

    // The line holding the first value of the key, or nothing.
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
    std::size_t indexOf(std::string_view section, std::string_view key) const;
    const Line* find(std::string_view section, std::string_view key) const;
    std::string_view newLine() const;

    std::vector<Line> lines_;
};

}  // namespace tacklet
