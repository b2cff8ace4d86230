// The data file of each of the last days, kept in the state folder: the first save of a day
// keeps the file it replaces, which holds the memos as they were when that day's first change
// came, as "tacklet-YYYY-MM-DD.dat" (the day in local time). Each is a whole data file, byte for
// byte as the program or the classic program reads it.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/safe_file.h"

namespace tacklet {

// The folder of the state directory the copies live in.
inline constexpr const char* kDailyCopiesFolder = "daily/";
inline constexpr std::size_t kDailyCopiesKept = 7;

// "YYYY-MM-DD", the local day of `when`.
std::string localDay(std::time_t when);
// "tacklet-YYYY-MM-DD.dat".
std::string dailyCopyName(std::string_view day);
// The day of a copy's name; nothing for any other name.
std::optional<std::string> dayOfDailyCopy(std::string_view name);
// Of the names in a folder, the copies beyond the newest `kept` days, to be removed.
std::vector<std::string> dailyCopiesBeyond(std::vector<std::string> names, std::size_t kept);

// Keeps the copy of a day once: the first call of each day, and of each run, looks.
class DailyCopies {
  public:
    // `directory` (with a trailing '/') is made, for the user alone, at the first copy.
    explicit DailyCopies(std::string directory) : directory_(std::move(directory)) {}

    const std::string& directory() const { return directory_; }

    // Before the data file at `dataPath` is replaced at `now`: keeps it as the day's copy
    // unless the day has one already, and removes the copies of the days beyond the last
    // kDailyCopiesKept. No data file yet is nothing to keep. Asked again on the same day, does
    // nothing.
    FileResult beforeSave(const std::string& dataPath, std::time_t now);

  private:
    std::string directory_;
    std::string done_;  // the last day looked at
};

struct DailyCopy {
    std::string day;   // YYYY-MM-DD
    std::string path;  // the file
    FileResult read;   // whether it could be read
    std::size_t memos = 0;
};

// The copies in `directory`, the newest first, each with how many memos it holds.
std::vector<DailyCopy> listDailyCopies(const std::string& directory);

}  // namespace tacklet
