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

void fitMemo(MemoWindow& memo, MemoDesk& desk) {
    FontLineMeasurer measurer(desk.font(), desk.codec());
    if (auto size = fitSize(memo.windowText(), measurer)) {
        memo.resizeMemo(QSize(size->width, size->height));
    }
}

void refreshMemosAfterFontChange(MemoDesk& desk) {
    for (MemoWindow* memo : desk.memos()) {
        if (desk.settings().refitsAfterFont()) {
            fitMemo(*memo, desk);
        }
        memo->redraw();
    }
}

}  // namespace tacklet
