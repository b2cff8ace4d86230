/*
 * Builds the actions behind the icon's menu and decides which of them can be triggered. The two
 * setters store a flag and call apply(), which works out the state of the actions from both flags,
 * so the setters may be called in either order. addTo() puts the same action objects into a menu,
 * so a later change of state shows there without the menu being filled again.
 */
#include "ui/app/icon_commands.h"

#include <QAction>
#include <QMenu>

#include "core/res/string_table.h"
#include "ui/platform/translation.h"

namespace tacklet {

namespace {

QAction* makeAction(QObject& owner, StringId text, const char* name) {
    auto* action = new QAction(interfaceString(text), &owner);
    action->setObjectName(QLatin1String(name));
    return action;
}

}  // namespace

IconCommands::IconCommands(QObject& owner)
    : restore(makeAction(owner, IDS_MENU_RESTORE, "SC_RESTORE")),
      maximize(makeAction(owner, IDS_MENU_MAXIMIZE, "SC_MAXIMIZE")),
      move(makeAction(owner, IDS_MENU_MOVE, "SC_MOVE")),
      close(makeAction(owner, IDS_MENU_CLOSE, "SC_CLOSE")),
      newMemo(makeAction(owner, IDS_NEW, "IDM_NEW")),
      save(makeAction(owner, IDS_SAVE, "IDM_SAVE")),
      arrange(makeAction(owner, IDS_ARRANGE, "IDM_ARRANGE")),
      restoreDeleted(makeAction(owner, IDS_RESTORE_DELETED, "IDM_RESTORE_DELETED")),
      settings(makeAction(owner, IDS_SETTINGS, "IDM_SETTINGS")),
      about(makeAction(owner, IDS_ABOUT, "IDM_ABOUT")) {
    // The flags have their initial values by now, so restoreDeleted starts disabled and the others
    // enabled.
    apply();
}

QList<QAction*> IconCommands::all() const {
    // apply() reaches the actions through this list; one left out would stay enabled during a
    // dialog.
    return {restore, maximize, move,           close,    newMemo,
            save,    arrange,  restoreDeleted, settings, about};
}

void IconCommands::setEnabled(bool enabled) {
    enabled_ = enabled;
    apply();
}

void IconCommands::setRestorable(bool anyLeft) {
    restorable_ = anyLeft;
    apply();
}

void IconCommands::apply() {
    // Set explicitly, so that a trigger of a disabled command, from code too, does nothing.
    for (QAction* action : all()) {
        action->setEnabled(enabled_);
    }
    // Must follow the loop, which has just set this action like the others: with enabled_ true and
    // restorable_ false the loop turns it on and this line turns it off.
    restoreDeleted->setEnabled(enabled_ && restorable_);
}

void IconCommands::addTo(QMenu& menu) const {
    menu.addActions({restore, maximize, move});
    menu.addSeparator();
    menu.addAction(close);
    menu.addSeparator();
    menu.addActions({newMemo, save, arrange, restoreDeleted, settings});
    menu.addSeparator();
    menu.addAction(about);
}

}  // namespace tacklet
