// Fitting memos to their text in the memo font.
#pragma once

#include <QFont>

#include <optional>
#include <string_view>

#include "core/memo/fit.h"

namespace tacklet {

class MemoTextCodec;
class MemoDesk;
class MemoWindow;

// Measures lines as the memo paints them.
class FontLineMeasurer : public LineMeasurer {
  public:
    FontLineMeasurer(const QFont& font, MemoTextCodec& codec);
    int width(std::string_view line) const override;
    int height(std::string_view line) const override;

  private:
    QFont font_;
    MemoTextCodec& codec_;
    int lineHeight_;
};

// Resizes the memo to its text; a memo with only a colour code keeps its size (false).
bool fitMemo(MemoWindow& memo, MemoDesk& desk);

// After the memo font changed: measures it, gives every memo its least size, refits every memo
// when AdjustAfterFont is 1, and repaints all.
void refreshMemosAfterFontChange(MemoDesk& desk);

}  // namespace tacklet
