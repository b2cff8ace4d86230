// Where a memo is shown, and what its record keeps of where it is. The record follows what the
// user, the program (arranging, fitting, a record taken on) and nobody else did to the memo:
// - a memo made from a record is shown there (inside a monitor's work area where the monitors
//   it was stored on are gone), however a window manager places or pulls it as it appears,
//   each time it is shown and when the monitors change;
// - once the window manager has placed it, a move or resize that the window system reports is
//   the user's, through the window manager (a drag with Alt held, say), and is kept;
// - a new memo is kept where it appeared, as soon as it appeared, for the window manager places
//   new windows;
// - where the window system never says where windows are (Wayland), a position is kept only
//   from the program or the record, and sizes as the window system reports them.
// No event marks the end of a placement: some window managers place a window only after the X
// server first showed it. The placement lasts from a show (or a move the program asks for, or a
// change of monitors) until a wait after it appeared runs out; the caller runs that wait.
//
// The caller feeds every event to step() and does what the answer says; the memo's window is
// wherever the window system says, the record is record().
#pragma once

#include <optional>
#include <span>

#include "core/memo/monitor_fit.h"

namespace tacklet {

enum class PlacementPhase : unsigned char {
    Unshown,  // made and not shown yet
    Placing,  // the window manager may be placing it: what it does is not the user's
    Settled,  // placed: what the window system reports is the user's doing
    Hidden,   // hidden after it was shown: a window manager may put a withdrawn window anywhere
};

enum class PlacementEventKind : unsigned char {
    Asked,           // the program puts the memo at `rect`
    AskedSize,       // the program gives the memo `rect`'s size where it is (fitting)
    Dragged,         // the user moved or resized it through the program, to `rect`
    Shown,           // the program is about to show it
    Appeared,        // the window system showed it for the first time since it was shown
    Configured,      // the window system says the window is at `rect`
    Found,           // asked, the window system said the window is at `rect`'s position
    SettleEnded,     // the wait that began as it appeared ran out
    Hidden,          // the program hid it
    ScreensChanged,  // monitors came, went or changed: those given with the event are the ones now
    SaveAsks,        // a save is about to take the record
};

struct PlacementEvent {
    PlacementEventKind kind;
    ScreenRect rect{};
};

struct PlacementStep {
    // Where to put the window: its size only where `sizeOnly` (the window manager places it).
    std::optional<ScreenRect> request;
    bool sizeOnly = false;
    // Ask the window system where the window is now, and feed the answer as Found.
    bool askWhere = false;
    // Start the wait (again); SettleEnded once it runs out.
    bool waitToSettle = false;
    // The record changed.
    bool recordChanged = false;
};

// What the window system does that the policy depends on.
struct PlacementTraits {
    // Whether the window system says where windows are (Wayland never does).
    bool positionsReported = true;
    // A window manager that shows a window it was made to float off where the window asked,
    // and honours the same ask once the window is its own (i3): asked again once.
    bool askAgainOncePlaced = false;
};

class MemoPlacement {
  public:
    // A memo made from its record, shown where the record says.
    static MemoPlacement fromRecord(ScreenRect stored, PlacementTraits traits = {});
    // A new memo: the window manager places it. `asked` is its size, and its place where
    // nobody places windows or says where they are.
    static MemoPlacement newMemo(ScreenRect asked, PlacementTraits traits = {});

    // The one transition: `monitors` are the monitors as they are now.
    PlacementStep step(const PlacementEvent& event, std::span<const Monitor> monitors);

    // What the memo's record keeps.
    const ScreenRect& record() const { return record_; }
    PlacementPhase phase() const { return phase_; }
    // Where the window is, as far as the window system said or was asked.
    const ScreenRect& shown() const { return shown_; }

  private:
    MemoPlacement(ScreenRect record, bool placedByWindowManager, PlacementTraits traits)
        : record_(record),
          shown_(record),
          placedByWindowManager_(placedByWindowManager),
          traits_(traits) {}
    // Puts the window where the record is shown now.
    void showRecord(PlacementStep& step, std::span<const Monitor> monitors);
    void ask(PlacementStep& step, const ScreenRect& rect, std::span<const Monitor> monitors);
    void keep(PlacementStep& step, const ScreenRect& rect);

    ScreenRect record_;
    ScreenRect shown_;
    ScreenRect target_;  // where the window was last put
    PlacementPhase phase_ = PlacementPhase::Unshown;
    // A new memo until the window manager is done placing it: where it appears is its record.
    bool placedByWindowManager_;
    bool askedAgain_ = false;
    // Not yet asked where it is since it settled: what Qt was told while it was placed may
    // be wrong.
    bool settling_ = false;
    // Moved through the window manager since the window system was last asked where it is.
    bool moved_ = false;
    PlacementTraits traits_;
};

}  // namespace tacklet
