#include "ui/arrange/arrange_memos.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/arrange/arrange_table.h"
#include "core/arrange/layout.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_window.h"

namespace tacklet {

std::size_t arrangeMemoWindows(MemoDesk& desk, AlignPosition alignPos) {
    // A mode the program does not know moves nothing.
    const std::optional<ArrangeMode> mode = alignPos.mode();
    if (!mode) {
        return 0;
    }
    std::vector<MemoWindow*> memos = desk.memos();
    ArrangeTable table;
    for (std::size_t i = 0; i < memos.size(); ++i) {
        QRect g = memos[i]->geometry();
        ArrangeEntry entry{static_cast<std::int16_t>(g.x()), static_cast<std::int16_t>(g.y()),
                           static_cast<std::int16_t>(g.width()),
                           static_cast<std::int16_t>(g.height()), i};
        if (!table.append(entry)) {
            break;
        }
    }
    std::size_t leftOut = memos.size() - table.size();
    if (leftOut != 0) {
        QApplication::beep();
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return leftOut;
    }
    // Columns stand at the edges of the primary screen, wherever it lies on the desktop.
    QRect area = screen->geometry();
    for (const ArrangeMove& m :
         arrangeLayout(table.entries(), *mode, {area.width(), area.height()})) {
        // A plain move: the window system neither raises nor activates the memo for it.
        memos[m.memo]->placeAt(area.topLeft() + QPoint(m.x, m.y));
    }
    return leftOut;
}

}  // namespace tacklet
