// DialogBusy: whether a dialog of the program is open. A dialog is open for the life of one
// Scope, whoever opens it; everything that must not happen meanwhile (a new memo, a second
// edit, a command of the icon) asks this one object.
#pragma once

#include <functional>

namespace tacklet {

class DialogBusy {
  public:
    // A dialog of the program is open for the life of this object. Scopes nest: a dialog opened
    // from another one keeps the program busy until the outer one ends too.
    class Scope {
      public:
        explicit Scope(DialogBusy& busy);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        DialogBusy& busy_;
    };

    DialogBusy() = default;
    DialogBusy(const DialogBusy&) = delete;
    DialogBusy& operator=(const DialogBusy&) = delete;

    // A memo, settings or About dialog is open.
    bool dialogOpen() const { return open_ > 0; }
    // The same, or a message box: what waits for the user's answer before the memos may
    // change behind it.
    bool dialogOrMessageOpen() const;

    // `changed` is told true when the first dialog opens and false when the last one ends.
    void onChange(std::function<void(bool open)> changed) { changed_ = std::move(changed); }

  private:
    int open_ = 0;
    std::function<void(bool)> changed_;
};

}  // namespace tacklet
