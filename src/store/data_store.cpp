/*
 * Picks the directory for the memo file and loads and saves the records there, leaving the format
 * to data_file and the writing to safe_file. Directory names are kept with a final '/', so paths
 * are made by appending a file name.
 */
#include "store/data_store.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace tacklet {

namespace {

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

// Creates the directory before each '/', so `dir` must end with one for its last part to be made.
// The results of mkdir are ignored, since existing directories fail too.
void makeDirectories(const std::string& dir) {
    for (std::size_t i = 1; i < dir.size(); ++i) {
        if (dir[i] == '/') {
            ::mkdir(dir.substr(0, i).c_str(), 0700);
        }
    }
}

}  // namespace

std::string chooseDataDirectory(const std::string& programDir, const std::string& dataHome) {
    std::string own = withSlash(programDir);
    if (::access(own.c_str(), W_OK) == 0) {
        return own;
    }
    std::string perUser = withSlash(dataHome) + "tacklet/";
    makeDirectories(perUser);
    return perUser;
}

DataStore::DataStore(std::string directory) : directory_(withSlash(std::move(directory))) {}

DataStore::Loaded DataStore::load() const {
    Loaded loaded;
    std::string bytes;
    loaded.file = readWholeFile(dataPath(), bytes);
    if (!loaded.file.ok) {
        // A missing file counts as success with no records; with another error `exists` stays
        // true, so the two can be told apart.
        loaded.exists = loaded.file.error != ENOENT;
        if (!loaded.exists) {
            loaded.file = FileResult::success();
        }
        return loaded;
    }
    loaded.exists = true;
    loaded.contents = parseDataFile(bytes);
    return loaded;
}

FileResult DataStore::save(std::span<const MemoRecord> records) const {
    return writeFileSafely({directory_, kDataFileName, kBackupFileName}, formatDataFile(records));
}

void DataStore::removeStaleTemporaries() const {
    // Qualified because the member of the same name hides the free function.
    tacklet::removeStaleTemporaries(directory_, kDataFileName);
    tacklet::removeStaleTemporaries(directory_, kBackupFileName);
}

}  // namespace tacklet
