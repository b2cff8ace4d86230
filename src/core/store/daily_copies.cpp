/*
 * Before a save replaces the data file, beforeSave writes the old bytes under a name made from the
 * local day, then prunes the folder; listDailyCopies reads the same folder back. The name alone
 * carries the day: both sift the folder's entries through dayOfDailyCopy and order them by name,
 * not by file times. The one state kept between calls is done_, which spares later saves of the
 * same day any file access.
 */
#include "core/store/daily_copies.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <functional>

#include "core/store/data_file.h"

namespace tacklet {

namespace {

constexpr std::string_view kPrefix = "tacklet-";
constexpr std::string_view kSuffix = ".dat";

std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    // A folder that cannot be opened, such as one not made yet, gives an empty list, as an empty
    // one does.
    if (DIR* dir = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            names.emplace_back(entry->d_name);
        }
        ::closedir(dir);
    }
    return names;
}

}  // namespace

std::string localDay(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    return day;
}

std::string dailyCopyName(std::string_view day) {
    std::string name(kPrefix);
    name.append(day).append(kSuffix);
    return name;
}

std::optional<std::string> dayOfDailyCopy(std::string_view name) {
    // tacklet-YYYY-MM-DD.dat
    constexpr std::size_t kDayLength = 10;
    // The length, 8 + 10 + 4 = 22, is compared first: on a shorter name the subtraction below
    // could wrap and substr throw.
    if (name.size() != kPrefix.size() + kDayLength + kSuffix.size() ||
        name.substr(0, kPrefix.size()) != kPrefix ||
        name.substr(name.size() - kSuffix.size()) != kSuffix) {
        return std::nullopt;
    }
    const std::string_view day = name.substr(kPrefix.size(), kDayLength);
    for (std::size_t i = 0; i < day.size(); ++i) {
        const bool dash = i == 4 || i == 7;
        // Checks the shape only, so "2024-99-99" passes too.
        if (dash ? day[i] != '-' : (day[i] < '0' || day[i] > '9')) {
            return std::nullopt;
        }
    }
    return std::string(day);
}

std::vector<std::string> dailyCopiesBeyond(std::vector<std::string> names, std::size_t kept) {
    // Names of another shape, "." and ".." among them, go first, so they are never offered for
    // removal.
    std::erase_if(names, [](const std::string& name) { return !dayOfDailyCopy(name); });
    // The day in the name sorts as the calendar does.
    std::sort(names.begin(), names.end(), std::greater<>());
    if (names.size() <= kept) {
        return {};
    }
    // With 9 copies and `kept` 7, the two oldest are returned.
    return {names.begin() + static_cast<std::ptrdiff_t>(kept), names.end()};
}

FileResult DailyCopies::beforeSave(const std::string& dataPath, std::time_t now) {
    const std::string day = localDay(now);
    if (day == done_) {
        return FileResult::success();
    }
    // Set before the attempt, so a failure below is reported once and not retried in this run
    // until the day changes.
    done_ = day;
    const std::string name = dailyCopyName(day);
    struct stat st {};
    if (::lstat((directory_ + name).c_str(), &st) == 0) {
        return FileResult::success();  // an earlier run of the day kept it
    }
    std::string bytes;
    FileResult read = readWholeFile(dataPath, bytes);
    if (!read.ok) {
        return read.error == ENOENT ? FileResult::success() : read;
    }
    makeDirectories(directory_);
    if (FileResult written = writeFileSafely({directory_, name, ""}, bytes); !written.ok) {
        return written;
    }
    // Reached only once the new copy is written: a failed write removes no older one.
    for (const std::string& old : dailyCopiesBeyond(namesIn(directory_), kDailyCopiesKept)) {
        ::unlink((directory_ + old).c_str());
    }
    return FileResult::success();
}

std::vector<DailyCopy> listDailyCopies(const std::string& directory) {
    std::vector<std::string> names = namesIn(directory);
    std::erase_if(names, [](const std::string& name) { return !dayOfDailyCopy(name); });
    std::sort(names.begin(), names.end(), std::greater<>());
    std::vector<DailyCopy> copies;
    for (const std::string& name : names) {
        DailyCopy copy{*dayOfDailyCopy(name), directory + name, {}, 0};
        std::string bytes;
        copy.read = readWholeFile(copy.path, bytes);
        if (copy.read.ok) {
            // An unreadable copy stays in the list with 0 memos, its error in `read`.
            copy.memos = readDataFile(std::move(bytes)).records.size();
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

}  // namespace tacklet
