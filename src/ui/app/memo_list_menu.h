// The icon menu's list of the memos, below its commands: the first line of each, newest
// first, as many as the screen has room for. A memo hidden behind other windows or off the
// screen is found there, and reached with the keyboard (the first ten have numbers).
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>

class QAction;
class QMenu;

namespace tacklet {

class MemoDesk;
class MemoWindow;

class MemoListMenu : public QObject {
    Q_OBJECT

  public:
    // Fills the end of `menu` each time it opens.
    MemoListMenu(QMenu& menu, MemoDesk& desk);

    // A memo made now: newer than every one before it. Memos found at the start are older
    // than any, in the order they stand.
    void noteMade(MemoWindow* memo);

    // The list as the menu shows it next; done each time the menu opens.
    void refresh();
    QList<QAction*> items() const { return items_; }

    // Brings a memo to the front and onto the screen, as a choice from the list does once its
    // dialog has ended.
    static void bringIntoView(MemoDesk& desk, MemoWindow* memo);

  signals:
    // A memo was chosen, to be edited.
    void chosen(tacklet::MemoWindow* memo);

  private:
    QMenu& menu_;
    MemoDesk& desk_;
    QHash<const MemoWindow*, std::uint64_t> made_;
    std::uint64_t nextMade_ = 0;
    QAction* separator_ = nullptr;
    QList<QAction*> items_;
};

}  // namespace tacklet
