// Saving off the interface thread: the memos and settings are copied on the interface thread,
// then formatted, written and flushed to disk on a thread of their own, so a slow disk never
// holds up the interface. Saves wait their turn; a save that is still waiting is replaced by
// a newer one, as only the newest state matters.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/store/data_store.h"
#include "core/store/settings.h"
#include "core/store/tacklet_state.h"

namespace tacklet {

struct SaveJob {
    std::vector<MemoRecord> records;
    TackletState state;
};

struct SaveOutcome {
    FileResult memos;
    FileResult settings;
};

class BackgroundSaver {
  public:
    using Done = std::function<void(const SaveOutcome&)>;

    BackgroundSaver(DataStore& store, const SettingsFile& settings);
    // Writes what is still waiting before it returns.
    ~BackgroundSaver();
    BackgroundSaver(const BackgroundSaver&) = delete;
    BackgroundSaver& operator=(const BackgroundSaver&) = delete;

    // `done` runs on the saving thread once the job is written.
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
    std::optional<std::pair<SaveJob, Done>> pending_;
    std::vector<MemoRecord> spare_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tacklet
