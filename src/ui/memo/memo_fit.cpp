#include "ui/memo/memo_fit.h"

#include <QFontMetricsF>

#include <cmath>

#include "core/platform/memo_text_codec.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/font_conversion.h"

namespace tacklet {

int FontLineMeasurer::width(std::string_view line) const {
    QString text = QString::fromStdString(codec_.shown(line));
    // Rounded up, so that the painted line never wraps.
    return static_cast<int>(std::ceil(QFontMetricsF(font_).horizontalAdvance(text)));
}

FontLineMeasurer::FontLineMeasurer(const QFont& font, MemoTextCodec& codec)
    : font_(font), codec_(codec), lineHeight_(measureFont(font).tmHeight) {}

int FontLineMeasurer::height(std::string_view) const {
    // Every line is one character height of the font, as the memo paints it.
    return lineHeight_;
}

bool fitMemo(MemoWindow& memo, MemoDesk& desk) {
    FontLineMeasurer measurer(desk.font(), desk.codec());
    if (auto size = fitSize(memo.windowText(), measurer)) {
        memo.resizeMemo(QSize(size->width, size->height));
        return true;
    }
    return false;
}

void refreshMemosAfterFontChange(MemoDesk& desk) {
    desk.measureMemoFont();
    for (MemoWindow* memo : desk.memos()) {
        // A refitted memo takes its least size with its new size: each written apart would have
        // the window manager read the memo's size hints twice.
        if (!desk.settings().refitsAfterFont() || !fitMemo(*memo, desk)) {
            memo->applyMinimumSize();
        }
        memo->redraw();
    }
}

}  // namespace tacklet
