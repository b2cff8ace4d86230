/*
 * Decides, event by event, where a memo's window is put and which reported positions and sizes go
 * into its record. Each call of step() changes the state and returns what the caller has to do.
 * The phase tells whose doing a report is: while Placing it is the window manager's, once Settled
 * the user's. shown_ holds the last known or requested place, against which later reports are
 * compared, while record_ may differ from it when the monitors have changed.
 */
#include "core/memo/memo_placement.h"

namespace tacklet {

MemoPlacement MemoPlacement::fromRecord(ScreenRect stored, PlacementTraits traits) {
    return MemoPlacement(stored, false, traits);
}

MemoPlacement MemoPlacement::newMemo(ScreenRect asked, PlacementTraits traits) {
    // Only here does placedByWindowManager_ start as true; step() clears it and never sets it
    // again.
    return MemoPlacement(asked, true, traits);
}

// Every change of the record after construction goes through here, so recordChanged is set only
// when a value really differs.
void MemoPlacement::keep(PlacementStep& step, const ScreenRect& rect) {
    if (rect != record_) {
        record_ = rect;
        step.recordChanged = true;
    }
}

void MemoPlacement::showRecord(PlacementStep& step, std::span<const Monitor> monitors) {
    target_ = shownRect(record_, monitors);
    // Taken as shown before the window system answers, so that a report of this same place, even
    // one that comes after settling, does not count as a move by the user.
    shown_ = target_;
    step.request = target_;
    askedAgain_ = false;
}

void MemoPlacement::ask(PlacementStep& step, const ScreenRect& rect,
                        std::span<const Monitor> monitors) {
    placedByWindowManager_ = false;
    keep(step, rect);
    showRecord(step, monitors);
    // A memo that is unshown or hidden keeps its phase: its wait starts only once it has appeared.
    if (phase_ == PlacementPhase::Placing || phase_ == PlacementPhase::Settled) {
        // What the window manager makes of the ask is its own doing.
        phase_ = PlacementPhase::Placing;
        step.waitToSettle = true;
    }
}

PlacementStep MemoPlacement::step(const PlacementEvent& event, std::span<const Monitor> monitors) {
    PlacementStep step;
    const ScreenRect& r = event.rect;
    // A position the window system gives, with the size the record keeps.
    const ScreenRect atWithRecordSize{r.x, r.y, record_.width, record_.height};
    switch (event.kind) {
        case PlacementEventKind::Asked:
            ask(step, r, monitors);
            break;
        case PlacementEventKind::AskedSize:
            if (placedByWindowManager_) {
                // Still the window manager's to place.
                keep(step, {record_.x, record_.y, r.width, r.height});
                // Neither the phase nor the wait is touched, so the placement goes on and a place
                // reported later can still be kept.
                step.request = record_;
                step.sizeOnly = true;
            } else {
                ask(step, {record_.x, record_.y, r.width, r.height}, monitors);
            }
            break;
        case PlacementEventKind::Dragged:
            placedByWindowManager_ = false;
            keep(step, r);
            // No request is made. With shown_ set as well, a later report of the same rectangle is
            // no change.
            shown_ = target_ = r;
            break;
        case PlacementEventKind::Shown:
            phase_ = PlacementPhase::Placing;
            settling_ = moved_ = false;
            if (placedByWindowManager_) {
                // Where it goes is the window manager's to say.
                step.request = record_;
                step.sizeOnly = true;
                askedAgain_ = false;
            } else {
                showRecord(step, monitors);
            }
            break;
        case PlacementEventKind::Appeared:
            // Outside a placement there is nothing to wait for.
            if (phase_ != PlacementPhase::Placing) {
                break;
            }
            step.waitToSettle = true;
            // Where a new memo appeared, in case it was placed before Qt heard of it.
            step.askWhere = placedByWindowManager_ && traits_.positionsReported;
            break;
        case PlacementEventKind::Configured: {
            const ScreenRect was = shown_;
            shown_ = r;
            if (phase_ == PlacementPhase::Placing) {
                if (placedByWindowManager_) {
                    if (traits_.positionsReported) {
                        // Only the position is taken: the size the window manager gave may not be
                        // the one asked for.
                        keep(step, atWithRecordSize);
                    }
                    // Its place is the window manager's, its size the program's.
                    if (traits_.askAgainOncePlaced && !askedAgain_ &&
                        (r.width != record_.width || r.height != record_.height)) {
                        askedAgain_ = true;
                        step.request = record_;
                        step.sizeOnly = true;
                    }
                } else if (traits_.askAgainOncePlaced && !askedAgain_ && r != target_) {
                    // Once per placement only, or a window manager that keeps refusing would be
                    // asked without end.
                    askedAgain_ = true;
                    shown_ = target_;
                    step.request = target_;
                }
            } else if (phase_ == PlacementPhase::Settled && r != was) {
                // The user, through the window manager.
                moved_ = moved_ || r.x != was.x || r.y != was.y;
                keep(step, traits_.positionsReported
                               ? r
                               : ScreenRect{record_.x, record_.y, r.width, r.height});
            }
            break;
        }
        case PlacementEventKind::Found:
            // The answer holds a position only, so the size stays as last known.
            shown_ = ScreenRect{r.x, r.y, shown_.width, shown_.height};
            if (phase_ == PlacementPhase::Placing && placedByWindowManager_) {
                // The first answer after settling passes both cases and only corrects shown_: if
                // the window is found at 104, 128 while the record says 100, 100, the record
                // stays, and a later report of 104, 128 in the same size is no move.
                keep(step, atWithRecordSize);
            } else if (phase_ == PlacementPhase::Settled && !settling_ && moved_) {
                keep(step, atWithRecordSize);
            }
            settling_ = moved_ = false;
            break;
        case PlacementEventKind::SettleEnded:
            // A wait that runs out after the memo was hidden must not settle it.
            if (phase_ != PlacementPhase::Placing) {
                break;
            }
            phase_ = PlacementPhase::Settled;
            placedByWindowManager_ = false;
            // What Qt heard while the window manager placed it may not be where it is: from the
            // answer on, every change is a change.
            settling_ = traits_.positionsReported;
            step.askWhere = settling_;
            break;
        case PlacementEventKind::Hidden:
            phase_ = PlacementPhase::Hidden;
            // Even a new memo hidden before it settled is put where its record says the next time
            // it is shown.
            placedByWindowManager_ = false;
            break;
        case PlacementEventKind::ScreensChanged:
            if (phase_ == PlacementPhase::Placing || phase_ == PlacementPhase::Settled) {
                // Worked out from the record, not from shown_, so the place a memo was pushed to
                // never becomes the start of the next move. The placement starts again even when
                // no request is needed.
                const ScreenRect target = shownRect(record_, monitors);
                if (target != shown_) {
                    showRecord(step, monitors);
                }
                // The window manager moves windows off a monitor that went, too.
                phase_ = PlacementPhase::Placing;
                step.waitToSettle = true;
            }
            break;
        case PlacementEventKind::SaveAsks:
            // Found clears moved_, so another save without a move in between does not ask again.
            step.askWhere =
                phase_ == PlacementPhase::Settled && moved_ && traits_.positionsReported;
            break;
    }
    return step;
}

}  // namespace tacklet
