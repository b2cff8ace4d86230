// Memo sizes in every font: one line is the font's character height wherever a line counts
// (the least size, fitting, painting), and a font change by itself sets no size.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QtMath>

#include <algorithm>
#include <string>
#include <string_view>

#include "core/memo/fit.h"
#include "core/platform/code_page.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_fit.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/window_system.h"

namespace tacklet {
namespace {

LogFont font(const char* face, int height) {
    LogFont f;
    f.lfHeight = static_cast<std::int16_t>(height);
    f.lfWeight = 400;
    f.setFaceName(face);
    return f;
}

// The rightmost column with ink in rows `top` to `bottom` (not included) inside a border
// `border` pixels wide, or -1.
int rightmostInk(const QImage& shown, int top, int bottom, int border) {
    for (int x = shown.width() - border - 1; x >= border; --x) {
        for (int y = std::max(top, border); y < std::min(bottom, shown.height() - border); ++y) {
            if (qGray(shown.pixel(x, y)) < 96) {
                return x;
            }
        }
    }
    return -1;
}

struct FontCase {
    const char* face;
    int height;
};

// Negative heights are the em; positive ones the whole cell. DejaVu Sans and IPAGothic
// differ in how much of the cell is leading.
const FontCase kFonts[] = {
    {"DejaVu Sans", -19}, {"DejaVu Sans", -27}, {"DejaVu Sans", -40}, {"DejaVu Sans", 20},
    {"DejaVu Sans", 40},  {"IPAGothic", -16},   {"IPAGothic", 31},
};

class MemoSizes : public ::testing::Test {
  protected:
    void useFont(const LogFont& f) {
        settings.MemoFont = f;
        desk.applyMemoFont();
    }
    MemoWindow* memo(std::string text, QRect r) {
        const CreatedMemo made = desk.createStoredMemo(std::move(text), r);
        EXPECT_EQ(made.outcome, CreateOutcome::Created);
        return made.memo;
    }
    MemoWindow* fresh() {
        const CreatedMemo made = desk.createNewMemo();
        EXPECT_EQ(made.outcome, CreateOutcome::Created);
        return made.memo;
    }

    WindowSystem windowSystem;
    Settings settings;
    MemoDesk desk{windowSystem, settings, false};
};

TEST_F(MemoSizes, AFontHeightIsTheEmWhenNegativeAndTheCellWhenPositive) {
    for (const FontCase& c : kFonts) {
        QFont q = toQFont(font(c.face, c.height));
        if (c.height < 0) {
            EXPECT_EQ(q.pixelSize(), -c.height) << c.face << " " << c.height;
        } else {
            // The largest em whose cell is no taller: the height itself where an em gives it.
            EXPECT_LE(QFontMetrics(q).height(), c.height) << c.face << " " << c.height;
            QFont larger = q;
            larger.setPixelSize(q.pixelSize() + 1);
            EXPECT_GT(QFontMetrics(larger).height(), c.height) << c.face << " " << c.height;
            if (std::string_view(c.face) == "DejaVu Sans") {
                EXPECT_EQ(QFontMetrics(q).height(), c.height) << c.height;
            }
        }
    }
}

TEST_F(MemoSizes, OneLineIsTheCharacterHeightWhereverALineCounts) {
    for (const FontCase& c : kFonts) {
        useFont(font(c.face, c.height));
        const int line = desk.memoTextMetrics().tmHeight;
        ASSERT_EQ(line, QFontMetrics(desk.font()).height()) << c.face << " " << c.height;
        const std::string where = std::string(c.face) + " " + std::to_string(c.height);

        MemoWindow* empty = fresh();
        EXPECT_EQ(empty->height(), line + 4) << where;
        for (int lines : {1, 3}) {
            std::string text = "1Wide text";
            for (int i = 1; i < lines; ++i) {
                text += "\r\nline";
            }
            MemoWindow* m = memo(text, {10, 10, 400, 300});
            fitMemo(*m, desk);
            EXPECT_EQ(m->height(), lines * line + 4) << where << ", " << lines << " lines";

            // The memo paints the lines where fitting counted them: ink in the last line's
            // band, and the widest line whole on its own, its last word not wrapped away.
            QImage shown = m->grab().toImage();
            const int lastTop = 1 + 2 + (lines - 1) * line;
            EXPECT_GE(rightmostInk(shown, lastTop, lastTop + line, 1), 3)
                << where << ", " << lines << " lines";
            EXPECT_GE(rightmostInk(shown, 3, 3 + line, 1), 3 + (m->width() - 4) * 3 / 4)
                << where << ", " << lines << " lines";
        }
        desk.destroyAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MemoSizes, AFontChangeBySelfSetsNoSize) {
    useFont(font("DejaVu Sans", -12));
    MemoWindow* lowWide = memo("1one line", {10, 10, 300, 27});
    MemoWindow* colourOnly = memo("2", {10, 60, 200, 27});
    useFont(font("DejaVu Sans", -32));
    ASSERT_GT(desk.memoTextMetrics().tmHeight + 4, 27);
    // Neither is refitted (a memo with only its colour keeps its size even then), so neither
    // grows to the new least height...
    settings.AdjustAfterFont = 0;
    refreshMemosAfterFontChange(desk);
    EXPECT_EQ(lowWide->size(), QSize(300, 27));
    settings.AdjustAfterFont = 1;
    refreshMemosAfterFontChange(desk);
    EXPECT_EQ(colourOnly->size(), QSize(200, 27));
    // ...until a size is set, by fitting or otherwise: then the least size holds.
    EXPECT_EQ(lowWide->height(), desk.memoTextMetrics().tmHeight + 4);
    colourOnly->setMemoGeometry(QRect(10, 60, 200, 20));
    EXPECT_EQ(colourOnly->size(), QSize(200, desk.memoTextMetrics().tmHeight + 4));
}

// What the memo shows at a scale factor: rendered into an image of that many pixels per unit.
QImage shownAt(MemoWindow& memo, qreal scale) {
    QImage image(qRound(memo.width() * scale), qRound(memo.height() * scale), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    memo.render(&image);
    return image;
}

TEST_F(MemoSizes, EveryScaleFactorShowsAWholeBorderAllFilledAndTheFittedTextOnItsLines) {
    useFont(font("DejaVu Sans", -13));
    MemoWindow* plain = memo("2", {10, 10, 60, 30});
    MemoWindow* fitted = memo("1Hello, world", {10, 60, 300, 100});
    fitMemo(*fitted, desk);
    const int line = desk.memoTextMetrics().tmHeight;
    for (qreal scale : {1.0, 1.25, 1.5, 2.0}) {
        const int border = std::max(1, qRound(scale));
        for (MemoWindow* m : {plain, fitted}) {
            QImage shown = shownAt(*m, scale);
            const std::string where = m->windowText() + " at " + std::to_string(scale);
            int white = 0, notBlackOnTheBorder = 0;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    const bool onBorder = x < border || y < border || x >= shown.width() - border ||
                                          y >= shown.height() - border;
                    const QRgb p = shown.pixel(x, y);
                    notBlackOnTheBorder += onBorder && p != qRgb(0, 0, 0) ? 1 : 0;
                    white += p == qRgb(255, 255, 255) ? 1 : 0;
                }
            }
            EXPECT_EQ(notBlackOnTheBorder, 0) << where;
            EXPECT_EQ(white, 0) << where;  // coloured memos: nothing left unpainted
        }
        // The fitted line stays one line: its last word is on it, not wrapped onto a line
        // that the memo has no room for.
        QImage shown = shownAt(*fitted, scale);
        EXPECT_GE(rightmostInk(shown, qCeil(3 * scale), qFloor((3 + line) * scale), border),
                  qFloor((3 + (fitted->width() - 4) * 3 / 4) * scale))
            << "at " << scale;
    }
}

}  // namespace
}  // namespace tacklet
