// Where the memos live between runs: "tacklet.dat" and its backup "tacklet.dbk".
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "core/store/data_file.h"
#include "core/store/safe_file.h"

namespace tacklet {

inline constexpr const char* kDataFileName = "tacklet.dat";
inline constexpr const char* kBackupFileName = "tacklet.dbk";
// The last code page 932 file, kept when the memos go over to UTF-8.
inline constexpr const char* kClassicCopyName = "tacklet.dat.cp932";

// The name of one set of memos, the same however its folder is reached (through a link, with
// or without a trailing '/'): "tacklet-" and 16 hexadecimal digits. What this machine keeps of
// that set outside its folder (the lock, the socket, the last version shared) is named after it.
std::string memoFolderName(const std::string& dataDirectory);

// The program's own directory where a data file is there already (a copy the user keeps with
// the program) and the directory is the user's own, not the system's; else the per-user data
// directory (`dataHome` + "tacklet/"), made when missing. No data file is ever made beside the
// program. Both end with '/'.
std::string chooseDataDirectory(const std::string& programDir, const std::string& dataHome,
                                uid_t uid);

// Whether `directory` is another user's, or the system's (below /usr, /opt, /etc, ...): a
// place where the memos are never kept, whoever may write there.
bool isSystemDirectory(const std::string& directory, uid_t uid);

// A data file of the user's that an earlier version left beside the program in a system
// directory, while `dataDirectory` holds none yet: the memos to take over. Empty when none.
std::string dataFileLeftBehind(const std::string& programDir, const std::string& dataDirectory,
                               uid_t uid);

// Moves the data file `from` (and its backup beside it) into `dataDirectory`: each is written
// there and flushed before the old one is removed.
FileResult takeOverDataFile(const std::string& from, const std::string& dataDirectory);

// The name under which a damaged data file is kept: "tacklet.dat.damaged-YYYYMMDD-HHMMSS" in
// local time.
std::string damagedCopyName(std::time_t when);

// The name under which another program's version of the data file is kept when the memos on
// the screen had changed too: "tacklet.dat.conflict-YYYYMMDD-HHMMSS" in local time.
std::string conflictCopyName(std::time_t when);

// A version of the data file that another program wrote, kept beside it as it was found.
struct KeptVersion {
    std::string path;
    bool damaged = false;  // some of it could not be read: kept under the damaged name
    friend bool operator==(const KeptVersion&, const KeptVersion&) = default;
};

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

    // Replaces the data file, in the encoding it was read in (code page 932 for a new file),
    // or in UTF-8 once the memos keep to it or hold a character the code page lacks. The first
    // successful save of a run makes the file as the run found it the backup; later saves
    // leave the backup alone. A UTF-8 save that replaces a code page 932 file keeps that file
    // as kClassicCopyName first.
    //
    // Another program may have changed the file since this run last loaded or saved it (a sync
    // tool): that version is kept first, as found, beside the file (takeKeptVersions() tells
    // where). A file that cannot be read then is not written over.
    FileResult save(std::span<const MemoRecord> records, std::time_t now = std::time(nullptr));

    // What this run last knew the data file to hold: what it loaded, saved or took on, or that
    // there was no file. Nothing is known before the first load or save.
    struct Known {
        bool known = false;
        bool exists = false;
        std::string bytes;
    };
    Known known() const;
    // Another program's version, now on the screen, is what the file holds; the version it
    // replaced becomes the backup, so the memos as they were stay at hand. A file that could
    // not be read at the start and can now may be written again.
    void adopt(const std::string& bytes);
    // The encoding the next save writes: the file's, as it was read, saved or taken on.
    TextEncoding encoding() const;
    // From the next save on the memos are kept in UTF-8, whatever characters they hold.
    void keepAsUnicode();
    // Where other programs' versions were kept since the last call.
    std::vector<KeptVersion> takeKeptVersions();
    // How many saves of this run succeeded, and the memos the last of them wrote.
    std::uint64_t saveCount() const;
    std::vector<MemoRecord> lastSavedRecords() const;

    // Set when the data file exists but could not be read: saving would lose it, or replace a
    // link whose target is not there yet.
    bool writesRefused() const;

    void removeStaleTemporaries() const;

  private:
    // Keeps a version of the file that this run did not write or load, before it is replaced.
    FileResult keepOutsideVersion(const std::string& replaced, std::time_t now);
    // Keeps a code page 932 file that a UTF-8 one replaces.
    FileResult keepClassicFile(const std::string& replaced);

    std::string directory_;
    // Saves run on the saving thread; what they share with the interface thread is below.
    mutable std::mutex mutex_;
    FileResult refusal_;
    bool backupTurned_ = false;
    // The file's encoding as last read, saved or taken on, and whether the user chose UTF-8
    // since: a save under way does not undo that choice.
    TextEncoding encoding_ = TextEncoding::Cp932;
    bool unicodeChosen_ = false;
    Known known_;
    std::vector<KeptVersion> kept_;
    std::uint64_t saves_ = 0;
    std::vector<MemoRecord> lastSaved_;
};

}  // namespace tacklet
