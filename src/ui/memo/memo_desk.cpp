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
    // A batch that the window manager never finishes mapping holds up the rest no longer.
    batchWait_.setSingleShot(true);
    connect(&batchWait_, &QTimer::timeout, this, [this] { follow(showing_.waitEnded()); });
    watchScreens();
    if (measureFont) {
        applyMemoFont();
    }
}

MemoDesk::~MemoDesk() {
    // Memos going one by one show no held one, and none waits for its first edit.
    showing_.stopHolding();
    held_.clear();
    waitingForEdit_ = nullptr;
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

QPoint MemoDesk::nextCascadePosition() {
    // Without a window manager nobody places new windows: cascade from the top left.
    QPoint origin(40, 40);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        origin += screen->availableGeometry().topLeft();
    }
    QPoint p = origin + QPoint(kCascadeStep, kCascadeStep) * (cascade_ % 10);
    ++cascade_;
    return p;
}

void MemoDesk::newMemoAppeared(MemoWindow& memo) {
    // Some window managers put every new window at one spot: a new memo moves on, as new
    // windows do, until it lies exactly on no other memo. Where it is the window system has
    // just said, where it says so.
    if (!positionsReported_) {
        return;
    }
    const QPoint found = memo.pos();
    const QRect area = QGuiApplication::primaryScreen() != nullptr
                           ? QGuiApplication::primaryScreen()->availableGeometry()
                           : QRect();
    auto taken = [&](QPoint p) {
        for (MemoWindow* other : order_.frontToBack()) {
            if (other != &memo && other->isVisible() && other->pos() == p) {
                return true;
            }
        }
        return false;
    };
    QPoint at = found;
    for (std::size_t step = 0; taken(at) && step <= order_.size(); ++step) {
        at += QPoint(kCascadeStep, kCascadeStep);
        if (!area.isEmpty() && !area.contains(QRect(at, memo.size()))) {
            at = area.topLeft() + QPoint(kCascadeStep, kCascadeStep) * static_cast<int>(step % 10);
        }
    }
    if (at != found) {
        memo.placeAt(at);
    }
}

CreateOutcome MemoDesk::createMemo(std::string windowText, int x, int y, int width, int height,
                                   bool isNew, MemoWindow** created) {
    if (dialogBusy_.dialogOpen()) {
        return CreateOutcome::Refused;
    }
    auto* memo = new MemoWindow(*this, std::move(windowText));
    if (isNew) {
        // The smallest size; the window manager, where there is one, places it.
        memo->startNew(QRect(nextCascadePosition(), memo->leastSize()));
    } else {
        // The size the program sets holds the least size too.
        memo->startAt(QRect(QPoint(x, y), QSize(width, height).expandedTo(memo->leastSize())));
    }
    connect(memo, &QObject::destroyed, this, [this, memo] { forget(memo); });
    connect(memo, &MemoWindow::editRequested, this, &MemoDesk::editRequested);
    connect(memo, &MemoWindow::placementChanged, this, &MemoDesk::placementChanged);
    // Every memo is made at the back; showing one brings it to the front.
    toBack(memo);
    // The window is made with its least size known to the window manager before it shows:
    // telling it later would have it take the window over again.
    if (!createNativeWindow(*memo)) {
        delete memo;
        return CreateOutcome::Failed;
    }
    memo->applyMinimumSize();
    memo->watchAppearance();
    // A memo never tiles: it keeps the size and the place it has.
    windowSystem_.keepFloating(*memo);
    if (!isNew && holding_) {
        // Its picture is painted when it is first exposed, once the window manager has mapped
        // it: thousands of pictures waiting in the X server for windows not yet taken over
        // make the taking over far slower.
        held_.emplace_back(memo);
    } else {
        // Its picture is ready before it shows: painted once, as it appears.
        memo->preparePicture();
        if (!isNew) {
            // The window manager takes these over while the rest are still being made.
            memo->show();
        }
    }
    if (created != nullptr) {
        *created = memo;
    }
    if (isNew) {
        waitingForEdit_ = memo;
        QCoreApplication::postEvent(memo, new MemoEditEvent(true));
    }
    return CreateOutcome::Created;
}

bool MemoDesk::mapsReported() const {
    return positionKeeper_.installed();
}

void MemoDesk::holdShowing(std::size_t stored) {
    holding_ = showing_.holds(stored);
}

void MemoDesk::showHeld() {
    if (!holding_) {
        return;
    }
    holding_ = false;
    batchWait_.setInterval(showing_.limits().waitMs);
    follow(showing_.start(held_.size(), mapsReported()));
}

void MemoDesk::follow(const ShowStep& step) {
    for (std::size_t i : step.show) {
        MemoWindow* memo = held_[i];
        if (memo == nullptr || !order_.contains(memo)) {
            continue;
        }
        connect(
            memo, &MemoWindow::mapped, this, [this, i] { follow(showing_.mapped(i)); },
            Qt::SingleShotConnection);
        memo->show();
    }
    if (!showing_.waiting()) {
        batchWait_.stop();
    } else if (step.restartWait) {
        batchWait_.start();
    }
    if (showing_.finished() && !held_.empty()) {
        endHolding();
    }
}

void MemoDesk::endHolding() {
    batchWait_.stop();
    for (MemoWindow* memo : held_) {
        if (memo != nullptr) {
            disconnect(memo, &MemoWindow::mapped, this, nullptr);
        }
    }
    held_.clear();
    emit holdingEnded();
}

void MemoDesk::heldGone(MemoWindow* memo) {
    if (holding_ || held_.empty()) {
        return;
    }
    // Plain addresses: a memo being destroyed is a MemoWindow no longer.
    const auto at = std::find(held_.begin(), held_.end(), memo);
    if (at != held_.end()) {
        *at = nullptr;
        follow(showing_.gone(static_cast<std::size_t>(at - held_.begin())));
    }
}

void MemoDesk::stopShowingHeld() {
    // The memos not handed out yet stand where the start would have put them: each in front of
    // the ones before it.
    for (std::size_t i = 0; i < held_.size(); ++i) {
        if (showing_.held(i) && held_[i] != nullptr) {
            toFront(held_[i]);
        }
    }
    showing_.stopHolding();
    if (!held_.empty()) {
        endHolding();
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
    // One pass over a few kilobytes of pointers: cheaper than keeping an index up to date as
    // memos come to the front.
    return static_cast<std::size_t>(std::find(memos.begin(), memos.end(), memo) - memos.begin());
}

void MemoDesk::recordMayChange(MemoWindow* memo, std::optional<bool> shown) {
    if (shown == false) {
        heldGone(memo);  // the window manager maps no hidden window
    }
    if (!table_.whole) {
        return;
    }
    const std::size_t slot = table_.slotOf(memo);
    if (slot == table_.memos.size()) {
        return;  // not yet, or no longer, one of the desk's memos
    }
    table_.stale[slot] = 1;
    if (shown) {
        table_.hidden[slot] = *shown ? 0 : 1;
    }
}

void MemoDesk::forget(MemoWindow* memo) {
    if (waitingForEdit_ == memo) {
        waitingForEdit_ = nullptr;
    }
    order_.remove(memo);
    heldGone(memo);
    if (table_.whole) {
        const std::size_t slot = table_.slotOf(memo);
        if (slot < table_.memos.size()) {
            const auto at = static_cast<std::ptrdiff_t>(slot);
            table_.memos.erase(table_.memos.begin() + at);
            table_.records.erase(table_.records.begin() + at);
            table_.stale.erase(table_.stale.begin() + at);
            table_.hidden.erase(table_.hidden.begin() + at);
        }
    }
}

bool MemoDesk::unconfirmed(const MemoWindow* memo) const {
    return memo == waitingForEdit_.data() || (edit_.isNew && memo == edit_.memo);
}

std::vector<MemoRecord> MemoDesk::records(bool editsAsConfirmed) const {
    std::vector<MemoRecord> records;
    recordsInto(records, editsAsConfirmed);
    return records;
}

void MemoDesk::recordsInto(std::vector<MemoRecord>& records, bool editsAsConfirmed) const {
    RecordTable& table = table_;
    if (!table.whole) {
        table.memos = order_.frontToBack();
        const std::size_t n = table.memos.size();
        table.records.assign(n, MemoRecord{});
        table.stale.assign(n, 1);
        table.hidden.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            table.hidden[i] = table.memos[i]->isVisible() ? 0 : 1;
        }
        table.whole = true;
    }
    // Where the window system may have moved memos without telling, it is asked, for all of
    // them at once.
    std::vector<std::size_t> unsure;
    for (std::size_t i = 0; i < table.memos.size(); ++i) {
        if (table.stale[i] == 0 && table.hidden[i] == 0) {
            continue;
        }
        MemoWindow* memo = table.memos[i];
        if (memo->positionAskedBeforeSave()) {
            unsure.push_back(i);
            continue;
        }
        table.records[i] = memo->record();
        table.stale[i] = 0;
    }
    if (!unsure.empty()) {
        std::vector<QWidget*> windows;
        windows.reserve(unsure.size());
        for (std::size_t i : unsure) {
            windows.push_back(table.memos[i]);
        }
        std::vector<std::optional<QPoint>> found = positionKeeper_.screenPositions(windows);
        for (std::size_t k = 0; k < unsure.size(); ++k) {
            const std::size_t i = unsure[k];
            if (found[k]) {
                table.memos[i]->positionFound(*found[k]);
            }
            table.records[i] = table.memos[i]->record();
            // A position the window system could not give is asked for again next time.
            table.stale[i] = found[k] ? 0 : 1;
        }
    }
    // Into the texts' own buffers where they are big enough: no allocation per memo.
    records = table.records;
    // A new memo is the user's from its first OK on: before, it has neither text nor colour.
    // Only the end of the program takes what was typed in its dialog.
    std::vector<std::size_t> unconfirmed;
    if (waitingForEdit_) {
        unconfirmed.push_back(table.slotOf(waitingForEdit_.data()));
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
    if (waitingForEdit_ == memo) {
        waitingForEdit_ = nullptr;
    }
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
        if (slot < table_.memos.size()) {
            const auto first = static_cast<std::ptrdiff_t>(slot);
            const auto rotateToFront = [first](auto& column) {
                std::rotate(column.begin(), column.begin() + first, column.begin() + first + 1);
            };
            rotateToFront(table_.memos);
            rotateToFront(table_.records);
            rotateToFront(table_.stale);
            rotateToFront(table_.hidden);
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
    table_.memos.push_back(memo);
    table_.records.emplace_back();
    table_.stale.push_back(1);
    table_.hidden.push_back(memo->isVisible() ? 0 : 1);
}

}  // namespace tacklet
