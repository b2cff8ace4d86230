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
    if (!isNew) {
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
