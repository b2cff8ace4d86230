#include "ui/memo/memo_desk.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "ui/memo/memo_accessible.h"
#include "ui/memo/memo_fit.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/messages.h"
#include "ui/platform/window_system.h"

namespace tacklet {

MemoDesk::MemoDesk(WindowSystem& windowSystem, Settings& settings, bool measureFont)
    : windowSystem_(windowSystem),
      settings_(settings),
      positionKeeper_(windowSystem.positionKeeper()),
      positionsReported_(windowSystem.positionsReported()) {
    installMemoAccessibility();
    connect(&held_, &HeldMemos::ended, this, &MemoDesk::holdingEnded);
    watchScreens();
    if (measureFont) {
        applyMemoFont();
    }
}

MemoDesk::~MemoDesk() {
    // Memos going one by one show no held one, and none waits for its first edit.
    held_.abandon();
    waiting_.clear();
    for (MemoWindow* memo : order_.frontToBack()) {
        delete memo;
    }
}

void MemoDesk::measureMemoFont() {
    font_ = withEmojiFallback(toQFont(settings_.MemoFont));
    memoTextMetrics_ = measureFont(font_);
}

void MemoDesk::applyMemoFont() {
    measureMemoFont();
    for (MemoWindow* memo : order_.frontToBack()) {
        memo->applyMinimumSize();
    }
}

PlacementTraits MemoDesk::placementTraits() const {
    PlacementTraits traits = windowSystem_.placementTraits();
    traits.positionsReported = positionsReported_;
    return traits;
}

void MemoDesk::watchScreens() {
    takeMonitors();
    // A change of monitors comes as several signals at once, and Qt's list of them may be half
    // done meanwhile: the memos are put where they go once it is all in. What the window
    // manager does about it until then is not the user's: the memos hear of it at once.
    screensChanged_.setSingleShot(true);
    screensChanged_.setInterval(0);
    auto tellMemos = [this] {
        for (MemoWindow* memo : order_.frontToBack()) {
            memo->screensChanged();
        }
    };
    connect(&screensChanged_, &QTimer::timeout, this, [this, tellMemos] {
        takeMonitors();
        tellMemos();
    });
    auto changing = [this, tellMemos] {
        if (!screensChanged_.isActive()) {
            tellMemos();
        }
        screensChanged_.start();
    };
    auto watch = [this, changing](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, changing);
        connect(screen, &QScreen::availableGeometryChanged, this, changing);
    };
    for (QScreen* screen : QGuiApplication::screens()) {
        watch(screen);
    }
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [watch, changing](QScreen* screen) {
        watch(screen);
        changing();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, changing);
}

void MemoDesk::takeMonitors() {
    monitors_.clear();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const QRect a = screen->availableGeometry();
        monitors_.push_back(
            {{g.x(), g.y(), g.width(), g.height()}, {a.x(), a.y(), a.width(), a.height()}});
    }
}

bool MemoDesk::createNativeWindow(MemoWindow& memo) {
    memo.winId();
    return memo.windowHandle() != nullptr && memo.windowHandle()->handle() != nullptr;
}

void MemoDesk::newMemoAppeared(MemoWindow& memo) {
    // Where the window system never says where windows are, the memo is where it asked to be.
    if (positionsReported_) {
        newMemoPlacement_.appeared(memo, order_.frontToBack());
    }
}

bool MemoDesk::addToDesk(MemoWindow* memo) {
    connect(memo, &QObject::destroyed, this, [this, memo] { forget(memo); });
    connect(memo, &MemoWindow::editRequested, this, &MemoDesk::editRequested);
    connect(memo, &MemoWindow::placementChanged, this, &MemoDesk::placementChanged);
    // Every memo is made at the back; showing one brings it to the front.
    toBack(memo);
    // The window is made with its least size known to the window manager before it shows:
    // telling it later would have it take the window over again.
    if (!createNativeWindow(*memo)) {
        delete memo;
        return false;
    }
    memo->applyMinimumSize();
    memo->watchAppearance();
    // A memo never tiles: it keeps the size and the place it has.
    windowSystem_.keepFloating(*memo);
    return true;
}

CreatedMemo MemoDesk::createStoredMemo(std::string windowText, const QRect& rect) {
    if (dialogBusy_.dialogOpen()) {
        return {CreateOutcome::Refused};
    }
    auto* memo = new MemoWindow(*this, std::move(windowText));
    // The size the program sets holds the least size too.
    memo->startAt(QRect(rect.topLeft(), rect.size().expandedTo(memo->leastSize())));
    if (!addToDesk(memo)) {
        return {CreateOutcome::Failed};
    }
    if (held_.collecting()) {
        // Its picture is painted when it is first exposed, once the window manager has mapped
        // it: thousands of pictures waiting in the X server for windows not yet taken over
        // make the taking over far slower.
        held_.add(memo);
    } else {
        // Its picture is ready before it shows: painted once, as it appears. The window
        // manager takes these over while the rest are still being made.
        memo->preparePicture();
        memo->show();
    }
    return {CreateOutcome::Created, memo};
}

CreatedMemo MemoDesk::createNewMemo(FirstEdit firstEdit) {
    if (dialogBusy_.dialogOpen()) {
        return {CreateOutcome::Refused};
    }
    auto* memo = new MemoWindow(*this, {});
    // The smallest size; the window manager, where there is one, places it.
    memo->startNew(QRect(newMemoPlacement_.nextAsked(), memo->leastSize()));
    if (!addToDesk(memo)) {
        return {CreateOutcome::Failed};
    }
    // Its picture is ready before it shows: painted once, as it appears.
    memo->preparePicture();
    waiting_.push_back({memo, std::move(firstEdit)});
    QCoreApplication::postEvent(memo, new MemoEditEvent(true));
    return {CreateOutcome::Created, memo};
}

FirstEdit MemoDesk::firstEditOf(const MemoWindow* memo) const {
    for (const WaitingMemo& waiting : waiting_) {
        if (waiting.memo == memo) {
            return waiting.firstEdit;
        }
    }
    return {};
}

void MemoDesk::stopWaiting(const MemoWindow* memo) {
    std::erase_if(waiting_, [memo](const WaitingMemo& waiting) { return waiting.memo == memo; });
}

bool MemoDesk::mapsReported() const {
    return positionKeeper_.installed();
}

void MemoDesk::stopShowingHeld() {
    // The memos not handed out yet stand where the start would have put them: each in front of
    // the ones before it.
    for (MemoWindow* memo : held_.stop()) {
        toFront(memo);
    }
}

void MemoDesk::showAll() {
    // The command decides for the held memos too: none comes up later on its own.
    stopShowingHeld();
    // From the back: each comes to the front in turn, so the front one ends in front again.
    std::vector<MemoWindow*> memos = order_.frontToBack();
    std::reverse(memos.begin(), memos.end());
    for (MemoWindow* memo : memos) {
        // One the window manager minimised comes back too.
        memo->setWindowState(memo->windowState() & ~Qt::WindowMinimized);
        memo->show();
        memo->raise();
        toFront(memo);
    }
}

void MemoDesk::hideAll() {
    stopShowingHeld();
    for (MemoWindow* memo : order_.frontToBack()) {
        memo->hide();
    }
}

void MemoDesk::destroyMemo(MemoWindow* memo) {
    if (!order_.contains(memo)) {
        return;
    }
    // A new memo that never had a text is no memo the user made.
    if (!memo->windowText().empty()) {
        emit memoDeleted(memo->record());
    }
    remove(memo);
}

void MemoDesk::remove(MemoWindow* memo) {
    forget(memo);
    memo->hide();
    memo->deleteLater();
    emit memoRemoved();
}

void MemoDesk::destroyAll() {
    stopShowingHeld();
    for (MemoWindow* memo : order_.frontToBack()) {
        remove(memo);
    }
}

std::size_t MemoDesk::RecordTable::slotOf(const MemoWindow* memo) const {
    // One pass over the rows: cheaper than keeping an index up to date as memos come to the
    // front.
    const auto at = std::find_if(rows.begin(), rows.end(),
                                 [memo](const RecordRow& row) { return row.memo == memo; });
    return static_cast<std::size_t>(at - rows.begin());
}

void MemoDesk::recordMayChange(MemoWindow* memo, std::optional<bool> shown) {
    if (shown == false) {
        held_.hidden(memo);
    }
    if (!table_.whole) {
        return;
    }
    const std::size_t slot = table_.slotOf(memo);
    if (slot == table_.rows.size()) {
        return;  // not yet, or no longer, one of the desk's memos
    }
    RecordRow& row = table_.rows[slot];
    row.stale = true;
    if (shown) {
        row.hidden = !*shown;
    }
}

void MemoDesk::forget(MemoWindow* memo) {
    stopWaiting(memo);
    order_.remove(memo);
    held_.gone(memo);
    if (table_.whole) {
        const std::size_t slot = table_.slotOf(memo);
        if (slot < table_.rows.size()) {
            table_.rows.erase(table_.rows.begin() + static_cast<std::ptrdiff_t>(slot));
        }
    }
}

bool MemoDesk::unconfirmed(const MemoWindow* memo) const {
    return std::any_of(waiting_.begin(), waiting_.end(),
                       [memo](const WaitingMemo& waiting) { return waiting.memo == memo; }) ||
           (edit_.isNew && memo == edit_.memo);
}

std::vector<MemoRecord> MemoDesk::records(bool editsAsConfirmed) const {
    std::vector<MemoRecord> records;
    recordsInto(records, editsAsConfirmed);
    return records;
}

void MemoDesk::recordsInto(std::vector<MemoRecord>& records, bool editsAsConfirmed) const {
    RecordTable& table = table_;
    if (!table.whole) {
        const std::vector<MemoWindow*> memos = order_.frontToBack();
        table.rows.resize(memos.size());
        for (std::size_t i = 0; i < memos.size(); ++i) {
            RecordRow& row = table.rows[i];
            row.memo = memos[i];
            row.stale = true;
            row.hidden = !memos[i]->isVisible();
        }
        table.whole = true;
    }
    // Where the window system may have moved memos without telling, it is asked, for all of
    // them at once.
    std::vector<std::size_t> unsure;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        RecordRow& row = table.rows[i];
        if (!row.stale && !row.hidden) {
            continue;
        }
        if (row.memo->positionAskedBeforeSave()) {
            unsure.push_back(i);
            continue;
        }
        row.record = row.memo->record();
        row.stale = false;
    }
    if (!unsure.empty()) {
        std::vector<QWidget*> windows;
        windows.reserve(unsure.size());
        for (std::size_t i : unsure) {
            windows.push_back(table.rows[i].memo);
        }
        std::vector<std::optional<QPoint>> found = positionKeeper_.screenPositions(windows);
        for (std::size_t k = 0; k < unsure.size(); ++k) {
            RecordRow& row = table.rows[unsure[k]];
            if (found[k]) {
                row.memo->positionFound(*found[k]);
            }
            row.record = row.memo->record();
            // A position the window system could not give is asked for again next time.
            row.stale = !found[k];
        }
    }
    // Into the texts' own buffers where they are big enough: no allocation per memo.
    records.resize(table.rows.size());
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        records[i] = table.rows[i].record;
    }
    // A new memo is the user's from its first OK on: before, it has neither text nor colour.
    // Only the end of the program takes what was typed in its dialog.
    std::vector<std::size_t> unconfirmed;
    for (const WaitingMemo& waiting : waiting_) {
        unconfirmed.push_back(table.slotOf(waiting.memo));
    }
    if (edit_.memo != nullptr && edit_.isNew && !(editsAsConfirmed && edit_.asConfirmed)) {
        unconfirmed.push_back(table.slotOf(edit_.memo));
    }
    if (editsAsConfirmed && edit_.memo != nullptr && edit_.asConfirmed) {
        const std::size_t slot = table.slotOf(edit_.memo);
        if (slot < records.size()) {
            std::string text = edit_.asConfirmed();
            if (edit_.isNew && text.size() <= 1) {
                unconfirmed.push_back(slot);  // nothing typed: the user never made this memo
            } else {
                if (edit_.isNew) {
                    // Fitted to its text, as OK fits every new memo.
                    FontLineMeasurer measurer(font_, codec_);
                    if (std::optional<FitSize> fitted = fitSize(text, measurer)) {
                        records[slot].width =
                            static_cast<std::int16_t>(std::max(fitted->width, kMinimumMemoWidth));
                        records[slot].height =
                            static_cast<std::int16_t>(std::max(fitted->height, minimumHeight()));
                    }
                }
                records[slot].text = std::move(text);
            }
        }
    }
    std::sort(unconfirmed.rbegin(), unconfirmed.rend());
    unconfirmed.erase(std::unique(unconfirmed.begin(), unconfirmed.end()), unconfirmed.end());
    for (std::size_t slot : unconfirmed) {
        if (slot < records.size()) {
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(slot));
        }
    }
}

void MemoDesk::beginEdit(MemoWindow* memo, bool isNew, std::function<std::string()> asConfirmed) {
    stopWaiting(memo);
    edit_ = {memo, isNew, std::move(asConfirmed)};
}

void MemoDesk::endEdit() {
    edit_ = {};
}

void MemoDesk::toFront(MemoWindow* memo) {
    if (!order_.contains(memo)) {
        return;
    }
    order_.toFront(memo);
    if (table_.whole) {
        const std::size_t slot = table_.slotOf(memo);
        if (slot < table_.rows.size()) {
            const auto first = table_.rows.begin() + static_cast<std::ptrdiff_t>(slot);
            std::rotate(table_.rows.begin(), first, first + 1);
        } else {
            table_.whole = false;
        }
    }
}

void MemoDesk::toBack(MemoWindow* memo) {
    const bool known = order_.contains(memo);
    order_.toBack(memo);
    memo->lower();
    if (!table_.whole) {
        return;
    }
    if (known) {
        table_.whole = false;  // never done to a memo already made: taken again whole
        return;
    }
    table_.rows.push_back({memo, true, !memo->isVisible(), {}});
}

}  // namespace tacklet
