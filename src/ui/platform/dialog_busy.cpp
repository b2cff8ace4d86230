/*
 * Counts nested scopes and reports only the steps from 0 to 1 and back, with the count already
 * updated when the callback runs.
 */
#include "ui/platform/dialog_busy.h"

#include "ui/platform/message_box.h"

namespace tacklet {

DialogBusy::Scope::Scope(DialogBusy& busy) : busy_(busy) {
    if (busy_.open_++ == 0 && busy_.changed_) {
        busy_.changed_(true);
    }
}

DialogBusy::Scope::~Scope() {
    if (--busy_.open_ == 0 && busy_.changed_) {
        busy_.changed_(false);
    }
}

bool DialogBusy::dialogOrMessageOpen() const {
    return dialogOpen() || modalWindowOpen();
}

}  // namespace tacklet
