#include "ui/app/memo_list_menu.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <optional>
#include <vector>

#include "core/memo/memo_list.h"
#include "core/res/string_table.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/translation.h"

namespace tacklet {

namespace {

// A line is cut, with an ellipsis, at about this many average characters.
constexpr int kLineChars = 32;

QRect screenArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

}  // namespace

MemoListMenu::MemoListMenu(QMenu& menu, MemoDesk& desk) : QObject(&menu), menu_(menu), desk_(desk) {
    connect(&menu_, &QMenu::aboutToShow, this, &MemoListMenu::refresh);
}

void MemoListMenu::noteMade(MemoWindow* memo) {
    made_.insert(memo, ++nextMade_);
}

void MemoListMenu::refresh() {
    for (QAction* item : items_) {
        menu_.removeAction(item);
        item->deleteLater();
    }
    items_.clear();
    if (separator_ != nullptr) {
        menu_.removeAction(separator_);
        separator_->deleteLater();
        separator_ = nullptr;
    }
    // A memo waiting for its first edit has nothing to be listed by yet.
    std::vector<MemoWindow*> memos;
    for (MemoWindow* memo : desk_.memos()) {
        if (!memo->windowText().empty()) {
            memos.push_back(memo);
        }
    }
    if (memos.empty()) {
        return;
    }
    std::vector<std::optional<std::uint64_t>> madeAt;
    for (MemoWindow* memo : memos) {
        auto found = made_.constFind(memo);
        madeAt.push_back(found != made_.constEnd() ? std::optional(*found) : std::nullopt);
    }
    const bool enabled = !desk_.dialogBusy().dialogOpen();
    separator_ = menu_.addSeparator();
    const int room = screenArea().height();
    const QFontMetrics metrics(menu_.font());
    std::size_t position = 0;
    for (std::size_t index : newestFirst(madeAt)) {
        MemoWindow* memo = memos[index];
        std::string line = memoListLine(memo->windowText());
        QString shown = line.empty()
                            ? interfaceString(IDS_MEMO_LIST_BLANK)
                            : metrics.elidedText(QString::fromStdString(line), Qt::ElideRight,
                                                 kLineChars * metrics.averageCharWidth());
        const std::string label = memoListLabel(position, shown.toStdString());
        QAction* item = menu_.addAction(QString::fromStdString(label));
        item->setObjectName(QStringLiteral("MemoListItem"));
        item->setEnabled(enabled);
        QPointer<MemoWindow> chosenMemo(memo);
        connect(item, &QAction::triggered, this, [this, chosenMemo] {
            if (chosenMemo != nullptr && desk_.contains(chosenMemo)) {
                emit chosen(chosenMemo);
            }
        });
        items_.push_back(item);
        // As many as fit on the screen in one column, the commands above them included (Qt
        // would start another column, or scroll).
        const QRect first = menu_.actionGeometry(menu_.actions().constFirst());
        const QRect placed = menu_.actionGeometry(item);
        if (placed.left() != first.left() || placed.bottom() + first.top() >= room) {
            menu_.removeAction(item);
            item->deleteLater();
            items_.removeLast();
            break;
        }
        ++position;
    }
    // Memos gone since are forgotten.
    for (auto it = made_.begin(); it != made_.end();) {
        it = desk_.contains(const_cast<MemoWindow*>(it.key())) ? std::next(it) : made_.erase(it);
    }
}

void MemoListMenu::bringIntoView(MemoDesk& desk, MemoWindow* memo) {
    const QRect area = screenArea();
    const QRect at = memo->geometry();
    // Where it is now, moved onto the screen as far as it needs, becomes its place: a window
    // manager may have shown it on the screen while its record still keeps it off.
    QPoint to = at.topLeft();
    if (auto onScreen = intoView({at.x(), at.y(), at.width(), at.height()},
                                 {area.x(), area.y(), area.width(), area.height()})) {
        to = QPoint(onScreen->x, onScreen->y);
    }
    memo->placeAt(to);
    memo->setWindowState(memo->windowState() & ~Qt::WindowMinimized);
    memo->show();
    memo->raise();
    desk.toFront(memo);
}

}  // namespace tacklet
