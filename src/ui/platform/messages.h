// The program's own posted messages.
#pragma once

#include <QEvent>

namespace tacklet {

inline constexpr QEvent::Type WM_MEMO_EDIT = static_cast<QEvent::Type>(QEvent::User + 1);
inline constexpr QEvent::Type WM_LOAD_MEMOS = static_cast<QEvent::Type>(QEvent::User + 2);
inline constexpr QEvent::Type WM_NEW_MEMO = static_cast<QEvent::Type>(QEvent::User + 3);

// WM_MEMO_EDIT carries whether the memo was just created.
class MemoEditEvent : public QEvent {
  public:
    explicit MemoEditEvent(bool isNew) : QEvent(WM_MEMO_EDIT), isNew_(isNew) {}
    bool isNew() const { return isNew_; }

  private:
    bool isNew_;
};

}  // namespace tacklet
