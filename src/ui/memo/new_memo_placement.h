// Where new memos go: where the window manager places them, moved on from a spot where another
// memo lies already (core/memo/new_memo_spot); cascading from the top left of the screen where
// nobody places new windows.
#pragma once

#include <QPoint>

#include <vector>

namespace tacklet {

class MemoWindow;

class NewMemoPlacement {
  public:
    // Where the next new memo asks to be.
    QPoint nextAsked();
    // The new memo appeared where the window manager placed it: moved on from any of `memos`
    // (the desk's, the new one among them) that lies exactly there.
    void appeared(MemoWindow& memo, const std::vector<MemoWindow*>& memos) const;

  private:
    int cascade_ = 0;
};

}  // namespace tacklet
