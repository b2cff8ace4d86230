// What the X server shows of each memo, read back from it: the fill and a whole border on all
// four sides, as many device pixels wide as the scale makes one pixel, after the start, an edit
// of the text, a new colour, a resize and a new font, at scale 1 and at a fractional scale with
// a memo at an odd place and size.
#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <map>
#include <ostream>

#include "core/memo/palette.h"
#include "core/platform/dialog_units.h"
#include "harness.h"
#include "ui/platform/template_dialog.h"

namespace tacklet::e2e {
namespace {

struct Scale {
    const char* name;
    double factor;
};

void PrintTo(const Scale& s, std::ostream* out) {
    *out << s.name;
}

QColor paletteColour(int entry) {
    const std::uint32_t bgr = MemoPalette[entry];
    return QColor(redOf(bgr), greenOf(bgr), blueOf(bgr));
}

class PaintE2e : public ProgramTest, public ::testing::WithParamInterface<Scale> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
        install.writeFile(install.dataFile(),
                          formatDataFile(std::vector<MemoRecord>{{401, 301, 199, 59, "1odd"},
                                                                 {100, 100, 200, 60, "2even"}}));
        QProcessEnvironment env = install.environment(x);
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(GetParam().factor));
        ASSERT_NO_FATAL_FAILURE(startProgram(env));
        for (const char* title : {"odd", "even"}) {
            auto found = x.waitForWindow(QStringLiteral("^%1$").arg(QLatin1String(title)));
            ASSERT_TRUE(found) << title;
            memos[title] = *found;
        }
    }

    int border() const { return std::max(1, static_cast<int>(std::lround(GetParam().factor))); }

    // The window as the server shows it: a black border `border()` pixels wide on every side,
    // the pixels just inside it mostly the fill, and the fill the commonest colour inside.
    ::testing::AssertionResult drawn(const QString& window, const QColor& fill) const {
        const QImage image = x.windowImage(window);
        if (image.isNull() || image.size() != x.geometry(window).size()) {
            return ::testing::AssertionFailure() << "no picture of the window's size";
        }
        const int b = border();
        const int w = image.width();
        const int h = image.height();
        auto black = [&](int px, int py) { return image.pixelColor(px, py) == QColor(Qt::black); };
        for (int i = 0; i < b; ++i) {
            for (int px = 0; px < w; ++px) {
                if (!black(px, i) || !black(px, h - 1 - i)) {
                    return ::testing::AssertionFailure()
                           << "top or bottom border broken at x " << px << ", row " << i;
                }
            }
            for (int py = 0; py < h; ++py) {
                if (!black(i, py) || !black(w - 1 - i, py)) {
                    return ::testing::AssertionFailure()
                           << "left or right border broken at y " << py << ", column " << i;
                }
            }
        }
        // Just inside the border: the fill, where no text reaches.
        auto mostlyFill = [&](auto pixelAt, int length) {
            int filled = 0;
            for (int i = b; i < length - b; ++i) {
                filled += pixelAt(i) == fill ? 1 : 0;
            }
            return 2 * filled > length - 2 * b;
        };
        const bool inside = mostlyFill([&](int i) { return image.pixelColor(i, b); }, w) &&
                            mostlyFill([&](int i) { return image.pixelColor(i, h - 1 - b); }, w) &&
                            mostlyFill([&](int i) { return image.pixelColor(b, i); }, h) &&
                            mostlyFill([&](int i) { return image.pixelColor(w - 1 - b, i); }, h);
        if (!inside) {
            return ::testing::AssertionFailure() << "the border is wider than " << b;
        }
        std::map<QRgb, int> colours;
        for (int py = b; py < h - b; ++py) {
            for (int px = b; px < w - b; ++px) {
                ++colours[image.pixel(px, py)];
            }
        }
        const auto commonest = std::max_element(
            colours.begin(), colours.end(), [](auto& l, auto& r) { return l.second < r.second; });
        if (commonest == colours.end() || QColor(commonest->first) != fill) {
            return ::testing::AssertionFailure() << "not filled with its colour";
        }
        return ::testing::AssertionSuccess();
    }

    std::optional<QString> openEditor(const QString& memo) {
        x.doubleClick(x.geometry(memo).topLeft() + QPoint(20, 15));
        auto editor = x.waitForWindow(QStringLiteral("^メモの編集$"));
        if (editor && !x.waitForFocus(*editor)) {
            return std::nullopt;
        }
        return editor;
    }

    // The screen point of a control of a dialog, from its dialog units.
    QPoint controlCentre(const QString& dialog, int x0, int y0, int cx, int cy) const {
        PixelRect r = dialogRectToPixels(x0, y0, cx, cy, baseUnitsOf(QApplication::font()));
        const double s = GetParam().factor;
        return x.geometry(dialog).topLeft() + QPoint(static_cast<int>((r.x + r.width / 2) * s),
                                                     static_cast<int>((r.y + r.height / 2) * s));
    }

    std::map<std::string, QString> memos;
};

TEST_P(PaintE2e, EveryMemoIsDrawnWholeAfterEachChange) {
    EXPECT_TRUE(drawn(memos["odd"], paletteColour(0))) << "odd, at the start";
    EXPECT_TRUE(drawn(memos["even"], paletteColour(1))) << "even, at the start";

    // A new text.
    auto editor = openEditor(memos["odd"]);
    ASSERT_TRUE(editor);
    x.key(QStringLiteral("ctrl+a"));
    x.type(QStringLiteral("edited"));
    x.key(QStringLiteral("alt+o"));
    auto edited = x.waitForWindow(QStringLiteral("^edited$"));
    ASSERT_TRUE(edited);
    ASSERT_TRUE(waitUntil([&] { return drawn(*edited, paletteColour(0)); }))
        << drawn(*edited, paletteColour(0)).message() << ", after an edit";

    // A new colour: the list is four stops on (OK, Cancel, Delete, the list).
    editor = openEditor(*edited);
    ASSERT_TRUE(editor);
    x.key(QStringLiteral("Tab Tab Tab Tab Down alt+o"));
    ASSERT_TRUE(waitUntil([&] { return x.findWindows(QStringLiteral("^メモの編集$")).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return drawn(*edited, paletteColour(1)); }))
        << drawn(*edited, paletteColour(1)).message() << ", after a new colour";

    // A new size, from the bottom right corner's band, just inside the border.
    const QString even = memos["even"];
    const QRect before = x.geometry(even);
    const QPoint corner = before.bottomRight() - QPoint(border() + 1, border() + 1);
    x.drag(corner, corner + QPoint(31, 17));
    ASSERT_TRUE(waitUntil([&] { return x.geometry(even).size() != before.size(); }));
    ASSERT_TRUE(waitUntil([&] { return drawn(even, paletteColour(1)); }))
        << drawn(even, paletteColour(1)).message() << ", after a resize";

    // A new font, which refits every memo.
    ASSERT_TRUE(chooseFromMenu(QStringLiteral("s")));
    auto settings = x.waitForWindow(QStringLiteral("^Tackletの設定$"));
    ASSERT_TRUE(settings);
    ASSERT_TRUE(waitUntil([&] { return x.centred(*settings); }));
    x.click(controlCentre(*settings, 155, 88, 54, 16));
    auto fonts = x.waitForWindow(QStringLiteral("^フォントの指定$"));
    ASSERT_TRUE(fonts);
    ASSERT_TRUE(x.waitForFocus(*fonts));
    x.key(QStringLiteral("alt+s ctrl+a"));
    x.type(QStringLiteral("24"));
    x.key(QStringLiteral("Return"));
    ASSERT_TRUE(
        waitUntil([&] { return x.findWindows(QStringLiteral("^フォントの指定$")).isEmpty(); }));
    ASSERT_TRUE(x.waitForFocus(*settings));
    x.key(QStringLiteral("alt+o"));
    ASSERT_TRUE(
        waitUntil([&] { return x.findWindows(QStringLiteral("^Tackletの設定$")).isEmpty(); }));
    for (const QString& memo : {*edited, even}) {
        EXPECT_TRUE(waitUntil([&] { return drawn(memo, paletteColour(1)); }))
            << drawn(memo, paletteColour(1)).message() << ", after a new font";
    }
    x.screenshot(
        QStringLiteral(TACKLET_SHOTS "/painted-%1.png").arg(QLatin1String(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(Scales, PaintE2e,
                         ::testing::Values(Scale{"One", 1.0}, Scale{"OneAndAHalf", 1.5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tacklet::e2e
