// Where the memos live between runs: "tacklet.dat" and its backup "tacklet.dbk", and what a
// save does when another program changed the file meanwhile.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/daily_copies.h"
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
// directory (`dataHome` + "tacklet/"), which the first save makes, not this choice. No data file
// is ever made beside the program. Both end with '/'.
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

// The encoding the data file in `directory` is kept in: that of its bytes, and UTF-8 for a file
// not made yet, as DataStore::load decides. A file that cannot be read counts as code page
// 932, the stricter count.
TextEncoding dataFileEncoding(const std::string& directory);

// What this machine is called in the names of the copies it keeps beside the data file: its
// host name, with anything but letters, digits, '.', '-' and '_' as '_'.
std::string machineName();

// The name under which a version of the data file is kept beside it:
// "tacklet.dat.<kind>-YYYYMMDD-HHMMSS-<machine>-<4 hexadecimal digits>", in local time. With
// the machine and a part of chance, two machines that share the folder never choose the same
// name, even in the same second.
std::string keptCopyName(std::string_view kind, std::time_t when, const std::string& machine,
                         unsigned chance);

// A version of the memos kept beside the data file, as found, for the user to see.
struct KeptVersion {
    enum class Kind {
        Damaged,  // another program's version that could not be read whole
        Emptied,  // the memos shown when another program's version removed every one
        Typed,    // the memos with an edit the classic file could not hold, at a session's end
    };
    std::string path;
    Kind kind = Kind::Damaged;
    friend bool operator==(const KeptVersion&, const KeptVersion&) = default;
};

inline constexpr std::string_view kDamagedKind = "damaged";
inline constexpr std::string_view kEmptiedKind = "emptied";
inline constexpr std::string_view kTypedKind = "typed";

// The last version that this machine and the one it shares the memos with both had, kept in the
// user's state folder under the memos' own name (memoFolderName), outside the data file.
inline constexpr const char* kSharedVersionSuffix = ".shared";
// Beside it, the copies the next start is to name, a line each.
inline constexpr const char* kToTellSuffix = ".to-tell";

// An outside version that a save merged with the memos it was given, before the follower saw
// it: the screen takes it on from there.
struct MergedOnSave {
    std::vector<MemoRecord> given;    // the memos the save was given
    std::vector<MemoRecord> written;  // what it wrote instead
    int changedOnBoth = 0;
    int keptOverRemoval = 0;
};

class DataStore {
  public:
    // `stateDirectory`, when given, is where the last version shared is kept between runs.
    explicit DataStore(std::string directory, std::string stateDirectory = {});

    const std::string& directory() const { return directory_; }
    std::string dataPath() const { return directory_ + kDataFileName; }
    // Where the last version shared is kept; empty without a state folder.
    std::string sharedVersionPath() const;

    struct Loaded {
        FileResult file;  // a missing file is not a failure
        bool exists = false;
        DataFileView contents;
        // Where the file was kept as found when it was damaged or could not be read; empty
        // when it needed no keeping or could not be kept.
        std::string keptAs;
        // Copies the last run kept as it ended, for this start to name (KeptVersion::Kind::Typed).
        std::vector<std::string> keptAtTheEnd;
    };
    // Reads the memos. A file with lines that cannot be read whole is first kept under its
    // damaged name; a file that exists but cannot be read is kept too, and is never
    // overwritten. Nor is a link to nothing or anything else that is not a regular file: they
    // load as failures. Whether the data file is a link, and to where, is what it stays for
    // the run.
    Loaded load(std::time_t now = std::time(nullptr));

    // Replaces the data file, in the encoding it was read in (UTF-8 for a new file),
    // or in UTF-8 once the memos keep to it or hold a character the code page lacks. The first
    // successful save of a run makes the file as the run found it the backup, unless that file
    // held no memos and the backup some; later saves leave the backup alone. The save that
    // first turns a code page 932 file into UTF-8 keeps it as kClassicCopyName, where there
    // is none yet.
    //
    // Another program may have changed the file since this run last loaded or saved it (a sync
    // tool): its version is merged with `records` against the version both last shared, and
    // the merge is written (takeMergedOnSave() tells). A version that cannot be read whole is
    // kept beside the file first, as found; one that cannot be read at all is not written over.
    FileResult save(std::span<const MemoRecord> records, std::time_t now = std::time(nullptr));

    // What this run last knew the data file to hold: what it loaded, saved or took on, or that
    // there was no file. Nothing is known before the first load or save.
    struct KnownFile {
        bool seen = false;  // loaded, saved or found missing at least once
        bool exists = false;
        std::string bytes;
    };
    KnownFile knownFile() const;

    // Why the data file as it is now may be neither read nor written, or success: a link that
    // was not there when the memos were loaded (or points elsewhere now), or a file of another
    // user's. Someone else may have put it there; the memos shown stay.
    FileResult outsideFileProblem() const;

    // The versions the other side may have built its next version on, for chooseBase(): the
    // version last taken from outside (or found at the start), then the versions this run
    // wrote since, oldest first.
    std::vector<std::vector<MemoRecord>> sharedVersions() const;

    // Another program's version, read whole, is what the file holds now and the version both
    // sides share. The version it replaced becomes the backup, so the memos as they were stay
    // at hand. Taken on as it is, it brings its encoding; merged with memos of this side
    // (`merged`), the memos stay in UTF-8 if they were. A save that holds the same memos as
    // `order` writes them in its order (theirs, or the merge's, which both sides compute
    // alike), so that both end with the same file. A file that could not be read at the start
    // and can now may be written again.
    // `order`: the memos a save of the same memos writes, in their order (theirs, or the merge).
    void adopt(const std::string& bytes, std::vector<MemoRecord> order, bool merged);
    void adopt(const std::string& bytes);
    // An outside version merged by a save since the last call.
    std::optional<MergedOnSave> takeMergedOnSave();

    // The encoding the next save writes: the file's, as it was read, saved or taken on.
    TextEncoding encoding() const;
    // From the next save on the memos are kept in UTF-8, whatever characters they hold.
    void keepAsUnicode();
    // Whether going over to UTF-8 now would keep the file as kClassicCopyName.
    bool keepsClassicCopy() const;

    // Keeps `records` beside the data file as a version of `kind` (in UTF-8 where the file's
    // encoding cannot hold them); takeKeptVersions() tells where, and for a copy kept as the
    // program ends, the next start's load().
    FileResult keepCopy(KeptVersion::Kind kind, std::span<const MemoRecord> records,
                        std::time_t now = std::time(nullptr));
    // Where versions were kept since the last call.
    std::vector<KeptVersion> takeKeptVersions();
    // Why the backup could not be made the memos as they were before another program's
    // version was taken on or merged, once; success when nothing went wrong. The data file
    // is written all the same.
    FileResult takeBackupProblem();
    // How many saves of this run succeeded.
    std::uint64_t saveCount() const;

    // Set when the data file exists but could not be read: saving would lose it, or replace a
    // link whose target is not there yet.
    bool writesRefused() const;

    void removeStaleTemporaries() const;

    // From now on the first save of each day keeps the data file it replaces in `directory`
    // (core/store/daily_copies.h). A copy that cannot be made never stops the save.
    void keepDailyCopiesIn(std::string directory);
    // Why the last daily copy could not be made, once; success when nothing went wrong.
    FileResult takeDailyCopyProblem();

  private:
    // An outside version found by a save, and what becomes of it.
    struct Outside;
    // `last`: the save's last look, after which it writes whatever comes.
    Outside lookOutside(std::span<const MemoRecord> records, bool last);
    // Keeps a version of the file that this run did not write or load, before it is replaced.
    FileResult keepDamagedVersion(const std::string& replaced, const std::string& found,
                                  std::time_t now);
    // Keeps a code page 932 file that a UTF-8 one replaces.
    FileResult keepClassicFile(const std::string& replaced);
    // A free name for a copy of `kind` beside the data file.
    std::string freeCopyName(std::string_view kind, std::time_t now) const;
    void writeSharedVersion(const std::string& bytes);
    void rememberWritten(std::vector<MemoRecord> records);

    std::string directory_;
    std::string stateDirectory_;
    std::string machine_;
    // Saves run on the saving thread; what they share with the interface thread is below.
    mutable std::mutex mutex_;
    FileResult refusal_;
    bool backupTurned_ = false;
    // The file's encoding as last read, saved or taken on, and whether the user chose UTF-8
    // since: a save under way does not undo that choice.
    TextEncoding encoding_ = TextEncoding::Cp932;
    bool unicodeChosen_ = false;
    KnownFile knownFile_;
    // The data file as it was found at the start: a link (to where), or whose.
    bool startSeen_ = false;
    bool linkAtStart_ = false;
    std::string targetAtStart_;
    uid_t ownerAtStart_ = static_cast<uid_t>(-1);
    // The last version shared, whether the state folder holds it, the file found at the start
    // where that was another, and the versions written since.
    std::string sharedBytes_;
    bool sharedKept_ = true;
    std::optional<std::string> foundBytes_;
    std::vector<std::vector<MemoRecord>> writtenSince_;
    // The merge's order, while the memos saved are the merge's.
    std::vector<MemoRecord> mergeOrder_;
    std::optional<MergedOnSave> mergedOnSave_;
    std::vector<KeptVersion> kept_;
    std::uint64_t saves_ = 0;
    std::vector<MemoRecord> lastSaved_;
    // Used by saves alone, which never run two at a time.
    std::optional<DailyCopies> dailyCopies_;
    FileResult dailyCopyProblem_;
    FileResult backupProblem_;
};

}  // namespace tacklet
