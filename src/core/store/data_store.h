// Where the memos live between runs: "tacklet.dat" and its backup "tacklet.dbk".
#pragma once

#include <ctime>
#include <span>
#include <string>

#include "core/store/data_file.h"
#include "core/store/safe_file.h"

namespace tacklet {

inline constexpr const char* kDataFileName = "tacklet.dat";
inline constexpr const char* kBackupFileName = "tacklet.dbk";

// The program's own directory when it can write there, else the per-user data directory
// (`dataHome` + "tacklet/"), created when missing. Both end with '/'.
std::string chooseDataDirectory(const std::string& programDir, const std::string& dataHome);

// The name under which a damaged data file is kept: "tacklet.dat.damaged-YYYYMMDD-HHMMSS" in
// local time.
std::string damagedCopyName(std::time_t when);

class DataStore {
  public:
    explicit DataStore(std::string directory);

    const std::string& directory() const { return directory_; }
    std::string dataPath() const { return directory_ + kDataFileName; }

    struct Loaded {
        FileResult file;  // a missing file is not a failure
        bool exists = false;
        DataFileView contents;
        // Where the file was kept as found when it was damaged or could not be read; empty
        // when it needed no keeping or could not be kept.
        std::string keptAs;
    };
    // Reads the memos. A file with lines that cannot be read is first kept under its damaged
    // name; a file that exists but cannot be read is kept too, and is never overwritten. Nor
    // is a link to nothing or anything else that is not a regular file: they load as failures.
    Loaded load(std::time_t now = std::time(nullptr));

    // Replaces the data file. The first successful save of a run makes the file as the run
    // found it the backup; later saves leave the backup alone.
    FileResult save(std::span<const MemoRecord> records);

    // Set when the data file exists but could not be read: saving would lose it, or replace a
    // link whose target is not there yet.
    bool writesRefused() const { return !refusal_.ok; }

    void removeStaleTemporaries() const;

  private:
    std::string directory_;
    FileResult refusal_;
    bool backupTurned_ = false;
};

}  // namespace tacklet
