// Saving off the interface thread: the memos and settings are copied on the interface thread,
// then formatted, written and flushed to disk on a thread of their own, so a slow disk never
// holds up the interface. Saves wait their turn; a save that is still waiting is replaced by
// a newer one, as only the newest state matters, and whoever asked for the one replaced is told
// the outcome of the newer one, which holds its state.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/store/data_store.h"
#include "core/store/settings.h"

namespace tacklet {

struct SaveJob {
    std::vector<MemoRecord> records;
    Settings settings;
};

struct SaveOutcome {
    FileResult memos;
    FileResult settings;
    // Which write of the saver's this was: saves that waited together share one.
    std::uint64_t write = 0;

    // The memos and the settings are both on the disk.
    bool ok() const { return memos.ok && settings.ok; }
};

class BackgroundSaver {
  public:
    using Done = std::function<void(const SaveOutcome&)>;

    BackgroundSaver(DataStore& store, const SettingsFile& settings);
    // Writes what is still waiting before it returns.
    ~BackgroundSaver();
    BackgroundSaver(const BackgroundSaver&) = delete;
    BackgroundSaver& operator=(const BackgroundSaver&) = delete;

    // `done` runs on the saving thread once the job, or a newer one that replaced it while it
    // waited, is written: every save asked for is answered, in the order asked.
    void saveLater(SaveJob job, Done done);

    // Lets every save already asked for finish, then saves this one on the calling thread.
    SaveOutcome saveNow(const SaveJob& job);

    // The records of a save that is written, to be filled again for the next one: their texts
    // keep their buffers. Empty when there is none.
    std::vector<MemoRecord> takeSpareRecords();

    // Returns once nothing waits and nothing is being written.
    void waitIdle();
    // Whether nothing waits and nothing is being written now.
    bool idle();

  private:
    SaveOutcome write(const SaveJob& job);
    void run();

    DataStore& store_;
    const SettingsFile& settings_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    struct Pending {
        SaveJob job;
        std::vector<Done> done;
    };
    std::optional<Pending> pending_;
    std::vector<MemoRecord> spare_;
    bool busy_ = false;
    bool stopping_ = false;
    std::uint64_t writes_ = 0;
    std::thread thread_;
};

}  // namespace tacklet
