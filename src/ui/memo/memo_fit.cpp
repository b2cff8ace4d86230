#include "ui/memo/memo_fit.h"

#include <QFontMetricsF>

#include <cmath>

#include "core/platform/code_page.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_window.h"

namespace tacklet {

int FontLineMeasurer::width(std::string_view line) const {
    QString text = QString::fromStdString(cp932_.toUtf8(line));
    // Rounded up, so that the painted line never wraps.
    return static_cast<int>(std::ceil(QFontMetricsF(font_).horizontalAdvance(text)));
}

int FontLineMeasurer::height(std::string_view line) const {
    QFontMetricsF fm(font_);
    QString text = QString::fromStdString(cp932_.toUtf8(line));
    if (text.isEmpty()) {
        return static_cast<int>(std::ceil(fm.lineSpacing()));
    }
    // Laid out as painting lays it out, fallback fonts for other scripts included.
    QRectF box = fm.boundingRect(QRectF(0, 0, 1e6, 0), Qt::AlignLeft | Qt::AlignTop, text);
    return static_cast<int>(std::ceil(box.height()));
}

void fitMemo(MemoWindow& memo, MemoDesk& desk) {
    FontLineMeasurer measurer(desk.font(), desk.cp932());
    if (auto size = fitSize(memo.windowText(), measurer)) {
        memo.resize(size->width, size->height);
    }
}

void refreshMemosAfterFontChange(MemoDesk& desk) {
    for (MemoWindow* memo : desk.memos()) {
        if (desk.state().AdjustAfterFont == 1) {
            fitMemo(*memo, desk);
        }
        memo->update();
    }
}

}  // namespace tacklet
