// What the program keeps for a user who wants something back: every memo that leaves the
// screen by a delete goes to the file of deleted memos in the state folder, and "削除したメモを
// 戻す" or `tacklet --restore` brings back the one deleted last, at its place; the daily copies
// of the data file are the store's, and a copy that could not be made is told here. Nothing
// here opens a box: the icon says it.
#pragma once

#include <QObject>

#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/store/deleted_memos.h"
#include "core/store/memo_record.h"

namespace tacklet {

class MainWindow;

class MemoKeeper : public QObject {
    Q_OBJECT

  public:
    // Follows the main window's desk and session: deletes on the desk are kept, and the file
    // is read once the memos are loaded.
    explicit MemoKeeper(MainWindow& window);

    // For tests: the moment memos go and expire; the system's clock otherwise.
    void setClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

    // Memos that left the screen, deleted elsewhere: by a version of the data file that does
    // not hold them any more.
    void keep(std::span<const MemoRecord> records);

    struct Restored {
        bool restored = false;
        std::string firstLine;  // what names it (core/memo/memo_text.h), plain UTF-8
    };
    // Brings back the memo deleted last that is not back yet, where it was, with its text and
    // colour, and says which; says so when none is left. Saved as any change is.
    Restored restoreLast();
    // Whether a memo is left to bring back.
    bool anyLeft() const { return file_ && file_->available() > 0; }

  signals:
    // anyLeft() may say otherwise now.
    void changed();

  private:
    void open();
    void savesDone();

    MainWindow& window_;
    std::optional<DeletedMemoFile> file_;
    std::function<std::time_t()> clock_;
    bool toldNotKept_ = false;
    bool toldDailyCopy_ = false;
};

}  // namespace tacklet
