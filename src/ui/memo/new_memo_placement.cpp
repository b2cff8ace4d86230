#include "ui/memo/new_memo_placement.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/memo/new_memo_spot.h"
#include "ui/memo/memo_window.h"

namespace tacklet {

namespace {

ScreenRect screenRectOf(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

}  // namespace

QPoint NewMemoPlacement::nextAsked() {
    // Without a window manager nobody places new windows: cascade from the top left.
    QPoint origin(40, 40);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        origin += screen->availableGeometry().topLeft();
    }
    QPoint p = origin + QPoint(kCascadeStep, kCascadeStep) * (cascade_ % 10);
    ++cascade_;
    return p;
}

void NewMemoPlacement::appeared(MemoWindow& memo, const std::vector<MemoWindow*>& memos) const {
    // Where it is the window system has just said, where it says so.
    const QRect found(memo.pos(), memo.size());
    const QRect area = QGuiApplication::primaryScreen() != nullptr
                           ? QGuiApplication::primaryScreen()->availableGeometry()
                           : QRect();
    std::vector<ScreenRect> others;
    for (const MemoWindow* other : memos) {
        if (other != &memo && other->isVisible()) {
            others.push_back(screenRectOf(QRect(other->pos(), other->size())));
        }
    }
    const ScreenRect at = spotApart(screenRectOf(found), others, screenRectOf(area), memos.size());
    if (QPoint(at.x, at.y) != found.topLeft()) {
        memo.placeAt(QPoint(at.x, at.y));
    }
}

}  // namespace tacklet
