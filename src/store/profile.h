// A private profile (INI) file read and written with the classic profile functions' rules:
// section and key names compare without case, an absent key gives the caller's default,
// values are bytes (CP932) kept as they are, and every write replaces the file atomically.
// Sections, keys and comments that the program does not know stay in the file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "store/safe_file.h"

namespace tacklet {

// A number as the profile functions read it: blanks, one optional sign, decimal digits up to
// the first other character, summed in 32 bits with wrap-around.
int parseProfileInt(std::string_view value);

class Profile {
  public:
    Profile();
    ~Profile();
    Profile(Profile&&) noexcept;
    Profile& operator=(Profile&&) noexcept;

    // Reads the file; a missing file gives an empty profile. A damaged file is read as far as
    // it can be.
    FileResult load(const std::string& path);
    void loadText(std::string_view text);

    // The default when the key is absent or has no value.
    int getInt(std::string_view section, std::string_view key, int defaultValue) const;
    // At most bufferSize - 1 bytes, cut at a character boundary; enclosing quotes are dropped.
    std::string getString(std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t bufferSize) const;
    bool hasKey(std::string_view section, std::string_view key) const;

    // A value never carries a line break into the file: it ends where a line break starts.
    void setString(std::string_view section, std::string_view key, std::string_view value);

    std::string text() const;
    // Creates the directory when it is missing.
    FileResult save(const std::string& path) const;

  private:
    struct Ini;
    std::unique_ptr<Ini> ini_;
    std::string trailer_;  // comments after the last key, which the parser would drop
};

}  // namespace tacklet
