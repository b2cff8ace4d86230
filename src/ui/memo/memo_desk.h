// All memo windows of the program, front to back, and what they share: the memo font and its
// minimum height. Every operation over all memos (saving, arranging, refitting) goes through
// this enumeration. The held memos of a start (HeldMemos) and where new memos go
// (NewMemoPlacement) are kept by owners of their own.
#pragma once

#include <QFont>
#include <QObject>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/memo/memo_placement.h"
#include "core/platform/memo_text_codec.h"
#include "core/platform/stacking_order.h"
#include "core/store/memo_record.h"
#include "core/store/settings.h"
#include "ui/memo/held_memos.h"
#include "ui/memo/new_memo_placement.h"
#include "ui/platform/dialog_busy.h"
#include "ui/platform/window_system.h"

namespace tacklet {

class MemoWindow;

// No memo window can be narrower than this.
inline constexpr int kMinimumMemoWidth = 32;

enum class CreateOutcome { Created, Refused, Failed };

// What making a memo came to, and the memo when it was made.
struct CreatedMemo {
    CreateOutcome outcome = CreateOutcome::Failed;
    MemoWindow* memo = nullptr;
};

// What the first edit of a new memo starts with: a memo text in its text box, and the
// desktop's launch the dialog is shown for.
struct FirstEdit {
    std::string presetText;
    std::string startupId;
};

class MemoDesk : public QObject {
    Q_OBJECT

  public:
    // The memos live in `windowSystem`. Measures the memo font at once unless told to wait for
    // applyMemoFont().
    MemoDesk(WindowSystem& windowSystem, Settings& settings, bool measureFont = true);
    ~MemoDesk() override;

    WindowSystem& windowSystem() { return windowSystem_; }
    Settings& settings() { return settings_; }
    MemoTextCodec& codec() { return codec_; }
    // Whether a dialog of the program is open: while one is, no memo is made or edited.
    DialogBusy& dialogBusy() { return dialogBusy_; }

    // A memo from its record, shown at once at `rect` (at least the least size), unless the
    // start holds it. Refused while a dialog is open; Failed when the window system could not
    // make the window.
    CreatedMemo createStoredMemo(std::string windowText, const QRect& rect);
    // A new memo: made hidden with the smallest size where the window manager (or the desk)
    // places it, and waiting for its first edit, which starts with `firstEdit`. Refused and
    // Failed as above.
    CreatedMemo createNewMemo(FirstEdit firstEdit = {});

    // With more stored memos than are shown as they are made, the stored memos are made at
    // once but held (not shown); then they are shown a batch at a time (core/memo/batch_showing).
    // Until every one is out, a command over every memo decides for the held ones too.
    void holdShowing(std::size_t stored) { held_.expect(stored); }
    void showHeld() { held_.start(mapsReported()); }
    // Whether memos of the start are still held or waited for.
    bool holding() const { return held_.holding(); }
    // For tests: other limits than the program's.
    void setShowLimits(const ShowLimits& limits) { held_.setLimits(limits); }

    // Every memo shown (one the window manager minimised too) and brought to the front in the
    // order they stand, or every memo hidden: held ones included.
    void showAll();
    void hideAll();

    // Hides the memo at once and deletes it when control returns to the event loop. A memo with
    // a window text is one the user deletes: memoDeleted says so first.
    void destroyMemo(MemoWindow* memo);
    // Every memo goes, as the program ends: none of them is deleted.
    void destroyAll();

    // A new memo was made whose first edit has not opened yet.
    bool newMemoWaiting() const { return !waiting_.empty(); }
    // What the first edit of `memo` starts with, while it waits for it: nothing for any other.
    FirstEdit firstEditOf(const MemoWindow* memo) const;

    std::vector<MemoWindow*> memos() const { return order_.frontToBack(); }
    std::size_t count() const { return order_.size(); }
    bool contains(MemoWindow* memo) const { return order_.contains(memo); }
    // A new memo whose first edit is not confirmed yet: no memo of the user's yet.
    bool unconfirmed(const MemoWindow* memo) const;
    // The memos as records, front first, without a new memo whose first edit is not confirmed.
    // With `editsAsConfirmed`, a memo whose dialog is open counts as if the dialog were
    // confirmed now, and a new memo with nothing typed in it not at all: what is written when
    // the program must end with a dialog open.
    std::vector<MemoRecord> records(bool editsAsConfirmed = false) const;
    // The same into `records`, whatever it held: a save hands in the records of the save before.
    void recordsInto(std::vector<MemoRecord>& records, bool editsAsConfirmed = false) const;

    // While a memo's dialog is open: `asConfirmed` gives the window text the dialog would give
    // the memo on OK.
    void beginEdit(MemoWindow* memo, bool isNew, std::function<std::string()> asConfirmed);
    void endEdit();

    // The memo font, taken from MemoFont; measuring it sets MemoTextMetrics.
    const QFont& font() const { return font_; }
    const TextMetrics& memoTextMetrics() const { return memoTextMetrics_; }
    void measureMemoFont();
    // Measures the memo font and gives every memo its least size.
    void applyMemoFont();
    int minimumHeight() const { return memoTextMetrics_.tmHeight + 4; }

    // Whether the window system says where windows are: Wayland never does, and there a
    // memo's record keeps the position it was stored with or the program gave it.
    bool positionsReported() const { return positionsReported_; }
    // What a memo's placement depends on here: the window system's, with the answer above.
    PlacementTraits placementTraits() const;
    // The monitors as they are now, each with its work area.
    const std::vector<Monitor>& monitors() const { return monitors_; }
    void setPositionsReported(bool reported) {
        positionsReported_ = reported;
        table_.whole = false;
    }

    // A memo comes to the front when it is shown or activated, and goes to the back when it
    // is made.
    void toFront(MemoWindow* memo);
    void toBack(MemoWindow* memo);

    // A new memo appeared where the window manager placed it.
    void newMemoAppeared(MemoWindow& memo);

    // A memo tells whenever what its record says may have changed (its rectangle, its text,
    // whether it is shown), so that the next records() takes it again.
    void recordMayChange(MemoWindow* memo, std::optional<bool> shown = std::nullopt);

  signals:
    void editRequested(tacklet::MemoWindow* memo, bool isNew);
    void placementChanged(tacklet::MemoWindow* memo);
    // A memo was taken away.
    void memoRemoved();
    // The user deleted a memo (its dialog's Delete, the window manager's close): as it was.
    void memoDeleted(const tacklet::MemoRecord& record);
    // No memo of the start is held any more: each is out, or a command decided for it.
    void holdingEnded();

  protected:
    // Makes the native window; tests replace it to see a failure.
    virtual bool createNativeWindow(MemoWindow& memo);
    // Whether the window system says when it maps a memo (MemoWindow::mapped); tests replace
    // it to play the window manager.
    virtual bool mapsReported() const;

  private:
    // The memo joins the desk at the back, its window made; false, and the memo gone, where
    // the window system could not make the window.
    bool addToDesk(MemoWindow* memo);
    void remove(MemoWindow* memo);
    void forget(MemoWindow* memo);
    void stopWaiting(const MemoWindow* memo);
    // No held memo comes up on its own any more.
    void stopShowingHeld();
    // Takes the monitors again and tells every memo, once for a burst of changes.
    void watchScreens();
    void takeMonitors();

    WindowSystem& windowSystem_;
    Settings& settings_;
    DialogBusy dialogBusy_;
    mutable MemoTextCodec codec_;  // converting holds state, also for a const look at the records
    QFont font_;
    TextMetrics memoTextMetrics_;
    StackingOrder<MemoWindow> order_;
    // The window system's, which the desk asks where its memos are.
    WindowPositionKeeper& positionKeeper_;
    bool positionsReported_;
    std::vector<Monitor> monitors_;
    QTimer screensChanged_;
    NewMemoPlacement newMemoPlacement_;

    // The records as last taken, in stacking order: a save copies this one table instead of
    // visiting thousands of windows spread over memory, and takes again only the records of
    // memos that changed since, and of hidden ones (Qt tells a hidden window of no move).
    struct RecordRow {
        MemoWindow* memo = nullptr;
        bool stale = true;  // to be taken again
        bool hidden = false;
        MemoRecord record;
    };
    struct RecordTable {
        std::vector<RecordRow> rows;
        bool whole = false;  // the rows follow the stacking order
        // rows.size() for a memo not in the table.
        std::size_t slotOf(const MemoWindow* memo) const;
    };
    mutable RecordTable table_;
    HeldMemos held_;
    // Made and not yet in their first edit: no memos of the user's yet.
    struct WaitingMemo {
        const MemoWindow* memo;
        FirstEdit firstEdit;
    };
    std::vector<WaitingMemo> waiting_;
    struct Edit {
        MemoWindow* memo = nullptr;
        bool isNew = false;
        std::function<std::string()> asConfirmed;
    } edit_;
};

}  // namespace tacklet
