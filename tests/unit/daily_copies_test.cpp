// The daily copies of the data file: the first save of each day keeps the file as the day found
// it, in the state folder, for the last seven days; the clock is the test's. The data file and
// its backup stay exactly as they are without the copies.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/store/daily_copies.h"
#include "core/store/data_store.h"

namespace tacklet {
namespace {

namespace fs = std::filesystem;

class Scratch {
  public:
    Scratch() {
        std::string pattern = fs::temp_directory_path().string() + "/tacklet-daily-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern + "/";
        }
    }
    ~Scratch() {
        if (!path_.empty()) {
            fs::remove_all(path_);
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

std::string bytesOf(const std::string& path) {
    std::string bytes;
    return readWholeFile(path, bytes).ok ? bytes : "<none>";
}

// `hour` o'clock on day `day` of January 2027, local time.
std::time_t at(int day, int hour) {
    std::tm t{};
    t.tm_year = 2027 - 1900;
    t.tm_mon = 0;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

std::string copyOf(int day) {
    char name[32];
    std::snprintf(name, sizeof name, "tacklet-2027-01-%02d.dat", day);
    return name;
}

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (fs::exists(dir)) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DailyCopies, NamesAndWhichGo) {
    EXPECT_EQ(localDay(at(5, 0)), "2027-01-05");
    EXPECT_EQ(localDay(at(5, 23)), "2027-01-05");
    EXPECT_EQ(dailyCopyName("2027-01-05"), "tacklet-2027-01-05.dat");
    struct Case {
        const char* name;
        bool isCopy;
    } names[] = {
        {"tacklet-2027-01-05.dat", true},
        {"tacklet-2027-1-05.dat", false},
        {"tacklet-2027-01-05.dbk", false},
        {"tacklet-2027x01-05.dat", false},
        {"tacklet.dat", false},
        {"tacklet-2027-01-05.dat.tmp-abc123", false},
    };
    for (const Case& c : names) {
        EXPECT_EQ(dayOfDailyCopy(c.name).has_value(), c.isCopy) << c.name;
    }
    std::vector<std::string> folder{"notes.txt"};
    for (int day = 1; day <= 9; ++day) {
        folder.push_back(copyOf(day));
    }
    std::reverse(folder.begin() + 3, folder.end());
    EXPECT_EQ(dailyCopiesBeyond(folder, 7), (std::vector<std::string>{copyOf(2), copyOf(1)}));
    EXPECT_TRUE(dailyCopiesBeyond({copyOf(3), "x"}, 7).empty());
}

TEST(DailyCopies, TheFirstSaveOfEachDayKeepsTheFileAsTheDayFoundIt) {
    Scratch scratch;
    const std::string data = scratch.path() + "share/tacklet/";
    const std::string daily = scratch.path() + "state/tacklet/daily/";
    fs::create_directories(data);
    // Each day of the run: the saves of the day, at these hours.
    struct Day {
        int day;
        std::vector<int> hours;
        bool newRun = false;  // the program started again that day
    };
    const std::vector<Day> days{
        {1, {9, 12}},  // no file yet at the first save: nothing to keep
        {2, {8}},     {2, {9, 17}, true}, {3, {0}}, {5, {10, 11}}, {6, {10}},
        {7, {23}},    {8, {7}},           {9, {6}}, {10, {9}},
    };
    std::optional<DataStore> store;
    std::map<int, std::string> expected;  // day: its copy
    std::set<int> saved;                  // days with a save
    std::string backupOfRun;
    int memo = 0;
    for (const Day& d : days) {
        if (!store || d.newRun) {
            store.emplace(data);
            store->load(at(d.day, 0));
            store->keepDailyCopiesIn(daily);
            backupOfRun = bytesOf(data + kDataFileName);
        }
        for (int hour : d.hours) {
            const std::string before = bytesOf(data + kDataFileName);
            if (saved.insert(d.day).second && before != "<none>") {
                expected[d.day] = before;
            }
            const std::vector<MemoRecord> records{
                {10, 10, 120, 40, "1memo " + std::to_string(++memo)}};
            ASSERT_TRUE(store->save(records, at(d.day, hour)).ok) << d.day << " " << hour;
            EXPECT_TRUE(store->takeDailyCopyProblem().ok);
            // The day's copy is made once, by its first save: no later one, of this run or
            // another, touches it.
            EXPECT_EQ(bytesOf(daily + copyOf(d.day)),
                      expected.contains(d.day) ? expected[d.day] : "<none>")
                << d.day << " " << hour;
            // The data file and its backup are as they would be without the copies.
            EXPECT_EQ(bytesOf(data + kDataFileName), formatDataFile(records, TextEncoding::Utf8));
            if (backupOfRun != "<none>") {
                EXPECT_EQ(bytesOf(data + kBackupFileName), backupOfRun);
            }
        }
    }
    // The last seven days that had a copy, each the file as that day's first save found it.
    std::vector<std::string> wanted;
    for (auto it = expected.rbegin(); it != expected.rend() && wanted.size() < 7; ++it) {
        wanted.push_back(copyOf(it->first));
        EXPECT_EQ(bytesOf(daily + copyOf(it->first)), it->second) << it->first;
        struct stat st {};
        ASSERT_EQ(::stat((daily + copyOf(it->first)).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(namesIn(daily), wanted);
    EXPECT_EQ(wanted.front(), copyOf(3)) << "day 2's went with the eighth day";
    EXPECT_FALSE(expected.contains(1)) << "the first day had no file to keep";
    EXPECT_EQ(expected.at(2), formatDataFile(std::vector<MemoRecord>{{10, 10, 120, 40, "1memo 2"}},
                                             TextEncoding::Utf8));

    // Listed newest first, with their memos counted.
    const std::vector<DailyCopy> listed = listDailyCopies(daily);
    ASSERT_EQ(listed.size(), 7u);
    EXPECT_EQ(listed.front().day, "2027-01-10");
    EXPECT_EQ(listed.front().memos, 1u);
    EXPECT_EQ(listed.back().day, "2027-01-03");
}

TEST(DailyCopies, ACopyThatCannotBeMadeNeverStopsTheSave) {
    Scratch scratch;
    const std::string data = scratch.path() + "share/";
    fs::create_directories(data);
    // A file where the state folder should be.
    ::close(::creat((scratch.path() + "state").c_str(), 0600));
    DataStore store(data);
    store.load(at(1, 0));
    store.keepDailyCopiesIn(scratch.path() + "state/tacklet/daily/");
    const std::vector<MemoRecord> first{{1, 1, 50, 20, "1first"}};
    const std::vector<MemoRecord> second{{1, 1, 50, 20, "1second"}};
    ASSERT_TRUE(store.save(first, at(1, 9)).ok);
    ASSERT_TRUE(store.save(second, at(2, 9)).ok);
    EXPECT_EQ(bytesOf(data + kDataFileName), formatDataFile(second, TextEncoding::Utf8));
    const FileResult problem = store.takeDailyCopyProblem();
    EXPECT_FALSE(problem.ok);
    EXPECT_EQ(problem.error, ENOTDIR);
    EXPECT_TRUE(store.takeDailyCopyProblem().ok) << "told once";
    // An unreadable copy is listed as such.
    fs::remove(scratch.path() + "state");
    const std::string daily = scratch.path() + "state/";
    fs::create_directories(daily + copyOf(4));  // a folder in the way
    const std::vector<DailyCopy> listed = listDailyCopies(daily);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_FALSE(listed[0].read.ok);
    EXPECT_EQ(listed[0].read.error, EISDIR);
}

}  // namespace
}  // namespace tacklet
