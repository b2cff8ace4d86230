// Where the memos live between runs: "tacklet.dat" and its backup "tacklet.dbk".
#pragma once

#include <span>
#include <string>

#include "store/data_file.h"
#include "store/safe_file.h"

namespace tacklet {

inline constexpr const char* kDataFileName = "tacklet.dat";
inline constexpr const char* kBackupFileName = "tacklet.dbk";

// The program's own directory when it can write there, else the per-user data directory
// (`dataHome` + "tacklet/"), created when missing. Both end with '/'.
std::string chooseDataDirectory(const std::string& programDir, const std::string& dataHome);

class DataStore {
  public:
    explicit DataStore(std::string directory);

    const std::string& directory() const { return directory_; }
    std::string dataPath() const { return directory_ + kDataFileName; }

    struct Loaded {
        FileResult file;  // a missing file is not a failure
        bool exists = false;
        DataFileContents contents;
    };
    Loaded load() const;

    FileResult save(std::span<const MemoRecord> records) const;

    void removeStaleTemporaries() const;

  private:
    std::string directory_;
};

}  // namespace tacklet
