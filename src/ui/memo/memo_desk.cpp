#include "ui/memo/memo_desk.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "ui/memo/memo_window.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/messages.h"
#include "ui/platform/window_position.h"

namespace tacklet {

MemoDesk::MemoDesk(TackletState& state, bool measureFont)
    : state_(state),
      positionsReported_(QGuiApplication::platformName() != QLatin1String("wayland")) {
    if (measureFont) {
        applyMemoFont();
    }
}

MemoDesk::~MemoDesk() {
    for (MemoWindow* memo : order_.frontToBack()) {
        delete memo;
    }
}

void MemoDesk::applyMemoFont() {
    font_ = toQFont(state_.MemoFont);
    state_.MemoTextMetrics = measureFont(font_);
    for (MemoWindow* memo : order_.frontToBack()) {
        memo->applyMinimumSize();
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
    QPoint p = origin + QPoint(24, 24) * (cascade_ % 10);
    ++cascade_;
    return p;
}

CreateOutcome MemoDesk::createMemo(std::string windowText, int x, int y, int width, int height,
                                   bool isNew, MemoWindow** created) {
    if (state_.DialogBusy) {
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
    connect(memo, &QObject::destroyed, this, [this, memo] { order_.remove(memo); });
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
    // Its picture is ready before it shows: painted once, as it appears.
    memo->preparePicture();
    if (!isNew && holding_) {
        held_.emplace_back(memo);
    } else if (!isNew) {
        memo->show();
    }
    if (created != nullptr) {
        *created = memo;
    }
    if (isNew) {
        QCoreApplication::postEvent(memo, new MemoEditEvent(true));
    }
    return CreateOutcome::Created;
}

void MemoDesk::holdShowing() {
    holding_ = true;
}

void MemoDesk::showHeld() {
    holding_ = false;
    nextHeld_ = 0;
    // A batch that the window manager never finishes mapping holds up the rest no longer.
    batchWait_.setSingleShot(true);
    batchWait_.setInterval(kBatchWaitMs);
    connect(&batchWait_, &QTimer::timeout, this, &MemoDesk::showNextBatch, Qt::UniqueConnection);
    showNextBatch();
}

void MemoDesk::showNextBatch() {
    batchWait_.stop();
    if (nextHeld_ >= held_.size()) {
        held_.clear();
        nextHeld_ = 0;
        emit allShown();
        return;
    }
    // Without a window system that says when it maps a window, all at once.
    const bool batches = positionKeeper_.installed();
    const std::size_t end = batches ? std::min(held_.size(), nextHeld_ + kShowBatch) : held_.size();
    unmapped_ = 0;
    for (; nextHeld_ < end; ++nextHeld_) {
        MemoWindow* memo = held_[nextHeld_];
        if (memo == nullptr || !order_.contains(memo)) {
            continue;
        }
        if (batches) {
            ++unmapped_;
            connect(
                memo, &MemoWindow::mapped, this,
                [this] {
                    if (--unmapped_ == 0) {
                        showNextBatch();
                    }
                },
                Qt::SingleShotConnection);
        }
        memo->show();
    }
    if (unmapped_ == 0) {
        QMetaObject::invokeMethod(this, &MemoDesk::showNextBatch, Qt::QueuedConnection);
    } else {
        batchWait_.start();
    }
}

void MemoDesk::destroyMemo(MemoWindow* memo) {
    if (!order_.contains(memo)) {
        return;
    }
    order_.remove(memo);
    memo->hide();
    memo->deleteLater();
    emit memoRemoved();
}

void MemoDesk::destroyAll() {
    for (MemoWindow* memo : order_.frontToBack()) {
        destroyMemo(memo);
    }
}

std::vector<MemoRecord> MemoDesk::records(bool editsAsConfirmed) const {
    std::vector<MemoRecord> records;
    records.reserve(order_.size());
    // Where the window system may have moved memos without telling, it is asked, for all of
    // them at once.
    std::vector<MemoWindow*> memos = order_.frontToBack();
    std::vector<QWidget*> unsure;
    for (MemoWindow* memo : memos) {
        if (memo->positionUnsure()) {
            unsure.push_back(memo);
        }
    }
    std::vector<std::optional<QPoint>> found = positionKeeper_.screenPositions(unsure);
    for (std::size_t i = 0; i < unsure.size(); ++i) {
        if (found[i]) {
            static_cast<MemoWindow*>(unsure[i])->positionFound(*found[i]);
        }
    }
    for (MemoWindow* memo : memos) {
        records.push_back(memo->record());
        if (editsAsConfirmed && memo == edit_.memo && edit_.asConfirmed) {
            std::string text = edit_.asConfirmed();
            if (edit_.isNew && text.size() <= 1) {
                records.pop_back();  // nothing typed: the user never made this memo
            } else {
                records.back().text = std::move(text);
            }
        }
    }
    return records;
}

void MemoDesk::beginEdit(MemoWindow* memo, bool isNew, std::function<std::string()> asConfirmed) {
    edit_ = {memo, isNew, std::move(asConfirmed)};
}

void MemoDesk::endEdit() {
    edit_ = {};
}

void MemoDesk::toFront(MemoWindow* memo) {
    if (order_.contains(memo)) {
        order_.toFront(memo);
    }
}

void MemoDesk::toBack(MemoWindow* memo) {
    order_.toBack(memo);
    memo->lower();
}

}  // namespace tacklet
