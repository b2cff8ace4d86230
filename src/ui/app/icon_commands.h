// The icon's commands: one action each, the menu's items in its order. While a dialog of the
// program is open none of them runs; they are enabled and disabled together, so nothing that
// offers them (the menu, the icon's clicks) asks on its own.
#pragma once

#include <QList>

class QAction;
class QMenu;
class QObject;

namespace tacklet {

class IconCommands {
  public:
    // The actions belong to `owner`, each named by its id ("IDM_NEW", "SC_CLOSE", ...).
    explicit IconCommands(QObject& owner);
    IconCommands(const IconCommands&) = delete;
    IconCommands& operator=(const IconCommands&) = delete;

    // The system menu's own items, then the program's.
    QAction* const restore;
    QAction* const maximize;
    QAction* const move;
    QAction* const close;
    QAction* const newMemo;
    QAction* const save;
    QAction* const arrange;
    QAction* const restoreDeleted;
    QAction* const settings;
    QAction* const about;

    // Every command at once: off while a dialog is open, on again when the last one ends.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    // Whether a deleted memo is left to bring back; the item is greyed while none is.
    void setRestorable(bool anyLeft);

    // The commands in the menu's order, with its separators.
    void addTo(QMenu& menu) const;

  private:
    QList<QAction*> all() const;
    void apply();

    bool enabled_ = true;
    bool restorable_ = false;
};

}  // namespace tacklet
