/*
 * Renders widgets into images and compares them with expected colours pixel by pixel, then drives
 * the about command of a real main window. A Canvas paints a known pattern and hands its painter
 * to the test's own function, so transparentDraw runs inside a paint event that grabbed() sets
 * off. The pictures in the about box are looked up at fixed pixel positions, which hold at base
 * units 8 and 18; that test therefore installs a fitting application font before it creates the
 * box. The last test hooks a script to the box before it triggers the action, because the box
 * opens and ends while the trigger call is still running.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <climits>
#include <functional>

#include "ui/app/main_window.h"
#include "ui/dialogs/about_box.h"
#include "ui/dialogs/transparent_draw.h"
#include "ui/memo/memo_desk.h"
#include "ui/platform/font_conversion.h"
#include "ui/platform/resources.h"
#include "ui/platform/window_system.h"
#include "ui_helpers.h"

namespace tacklet {
namespace {

using testing::optionsBelow;
using testing::WhenShown;

// Opaque, as pixels read from a Format_RGB32 image are, so the whole value can be compared.
constexpr QRgb kWhite = 0xFFFFFFFF;

// A background with no white in it, different at every pixel nearby, so that a pixel left as it
// was can be told from a painted one.
QImage pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red and green stay below 200 and blue lies between 30 and 229, so no channel reaches
            // 255. Pixel (1, 0), for example, is (37, 0, 31).
            image.setPixel(x, y, qRgb((x * 37) % 200, (y * 53) % 200, 30 + (x + y) % 200));
        }
    }
    return image;
}

// Paints the pattern, then whatever the test draws on it.
class Canvas : public QWidget {
  public:
    // The widget gets exactly the pattern's size, so that a grabbed pixel and the pattern pixel at
    // the same place can be compared directly.
    Canvas(int width, int height, std::function<void(QPainter&)> draw)
        : background_(pattern(width, height)), draw_(std::move(draw)) {
        setFixedSize(width, height);
    }
    const QImage& background() const { return background_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, background_);
        // Runs while the painter is active on the widget, on top of the finished background.
        draw_(painter);
    }

  private:
    QImage background_;
    std::function<void(QPainter&)> draw_;
};

// Grabbing paints the widget without showing it first. The fixed format matters, as images of
// different formats do not compare equal.
QImage grabbed(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Four columns, three rows: white, near-whites that must be painted, black and colours.
QImage smallPicture() {
    // 0xFFFFFFFE and 0xFFFEFFFF are one step away from white in a single channel, which catches a
    // key comparison with any tolerance.
    const QRgb pixels[3][4] = {
        {0xFFFFFFFF, 0xFFFFFFFE, 0xFF000000, 0xFFFF0000},
        {0xFFFEFFFF, 0xFFFFFFFF, 0xFF00FF00, 0xFFFFFFFF},
        {0xFF0000FF, 0xFFFF0000, 0xFFFFFFFF, 0xFF808080},
    };
    QImage image(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            image.setPixel(x, y, pixels[y][x]);
        }
    }
    return image;
}

// The resources must be registered before the path can be found; a picture that fails to load is
// null and stops the test.
QImage titlePicture() {
    initResources();
    return QImage(QStringLiteral(":/tacklet/Bmp1"));
}

// Works out the expected colour of each canvas pixel, inside and outside the target rectangle, and
// compares it with what was painted.
TEST(TransparentDraw, KeyPixelsLeaveTheDestinationAndAllOthersArePainted) {
    struct Case {
        const char* name;
        QImage picture;
        int x, y, width, height, sourceWidth, sourceHeight;
        QRgb key;
    } cases[] = {
        {"the title picture as it is", titlePicture(), 3, 5, 380, 59, 380, 59, kWhite},
        {"stretched three times across, twice down", smallPicture(), 2, 1, 12, 6, 4, 3, kWhite},
        {"the top-left part only", smallPicture(), 4, 4, 2, 2, 2, 2, kWhite},
        {"another key colour", smallPicture(), 1, 2, 4, 3, 4, 3, 0xFFFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.picture.isNull());
        const QImage picture = c.picture.convertToFormat(QImage::Format_RGB32);
        // Neither 0 nor 1, so a paint event that never came cannot pass for a result.
        int result = -1;
        // Five spare pixels to the right and below show any drawing past the rectangle: the title
        // picture gets a canvas of 3 + 380 + 5 = 388 by 5 + 59 + 5 = 69.
        Canvas canvas(c.x + c.width + 5, c.y + c.height + 5, [&](QPainter& p) {
            result = transparentDraw(p, c.x, c.y, c.width, c.height, c.picture, c.sourceWidth,
                                     c.sourceHeight, c.key);
        });
        QImage shown = grabbed(canvas);
        EXPECT_EQ(result, 1);
        int painted = 0, kept = 0, wrong = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                QRgb expected = canvas.background().pixel(x, y);
                // In the 12 by 6 stretch of the 4 by 3 picture, offset (7, 3) reads picture pixel
                // (7 * 4 / 12, 3 * 3 / 6) = (2, 1).
                if (x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height) {
                    // Whole-number stretches: every picture pixel covers a block.
                    QRgb source = picture.pixel((x - c.x) * c.sourceWidth / c.width,
                                                (y - c.y) * c.sourceHeight / c.height);
                    // The mask drops the alpha byte, so colours alone decide what counts as the
                    // key.
                    if ((source & RGB_MASK) != (c.key & RGB_MASK)) {
                        expected = source;
                        ++painted;
                    } else {
                        ++kept;
                    }
                }
                // Each mismatch is counted, but the first five are reported, to keep the output
                // readable.
                if (shown.pixel(x, y) != expected && ++wrong <= 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex
                                  << shown.pixel(x, y) << " instead of " << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        // Both kinds of pixel must have occurred, or the comparison would have proved half of the
        // rule. The 2 by 2 part has two of each.
        EXPECT_GT(painted, 0);
        EXPECT_GT(kept, 0);
    }
}

// Sizes for which the call must return 0 and leave the canvas exactly as the pattern made it.
TEST(TransparentDraw, WithoutAMaskNothingIsDrawn) {
    struct Case {
        const char* name;
        int width, height;
    } cases[] = {
        {"no width", 0, 10},
        {"no height", 10, 0},
        {"negative width", -5, 10},
        {"too large to allocate", INT_MAX, INT_MAX},
    };
    const QImage picture = smallPicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int result = -1;
        Canvas canvas(20, 20, [&](QPainter& p) {
            result = transparentDraw(p, 2, 2, c.width, c.height, picture, 4, 3, kWhite);
        });
        QImage shown = grabbed(canvas);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(shown, canvas.background());
    }
}

// The application font while it lives: a font whose base units are 8 and 18, made from any
// installed font of that height, its letter spacing bringing the average width to 8.
class FontWithBaseUnits8And18 {
  public:
    // Tries families, then heights, then letter spacings, and stops at the first match. If nothing
    // matches, the application font stays as it was and found() is false.
    FontWithBaseUnits8And18() : previous_(QApplication::font()) {
        QStringList families = QFontDatabase::families();
        // The family already in use is tried before the others.
        families.prepend(previous_.family());
        for (const QString& family : families) {
            for (int pixels = 10; pixels <= 24; ++pixels) {
                QFont font(family);
                font.setPixelSize(pixels);
                // Letter spacing is there to adjust the width, so a wrong height rules out this
                // pixel size at once.
                if (baseUnitsOf(font).y != 18) {
                    continue;
                }
                // Spacings run from 0 to 4 pixels in quarter steps, each tried wider and then
                // narrower: 3 quarters gives 0.75, then -0.75. The smallest change that fits wins.
                for (int quarters = 0; quarters <= 16; ++quarters) {
                    for (int sign : {1, -1}) {
                        font.setLetterSpacing(QFont::AbsoluteSpacing, sign * quarters / 4.0);
                        if (baseUnitsOf(font).x == 8) {
                            QApplication::setFont(font);
                            found_ = true;
                            return;
                        }
                    }
                }
            }
        }
    }
    // Puts the old font back even when the test stops at a failed assertion, so that later tests
    // are not affected.
    ~FontWithBaseUnits8And18() { QApplication::setFont(previous_); }
    bool found() const { return found_; }

  private:
    QFont previous_;
    bool found_ = false;
};

// The font has to be declared before the box: the box is then created under it and destroyed
// before the old font returns.
TEST(AboutBox, AtBaseUnits8And18ThePicturesAppearAtTheirOwnSize) {
    FontWithBaseUnits8And18 font;
    ASSERT_TRUE(font.found()) << "no installed font has base units 8 and 18";
    AboutBox box(nullptr);
    ASSERT_EQ(box.baseUnits().x, 8);
    ASSERT_EQ(box.baseUnits().y, 18);
    // Across, 235 * 8 / 4 = 470; down, 148 * 18 / 8 = 333.
    EXPECT_EQ(box.size(), QSize(470, 333));  // 235 x 148 dialog units

    // Neither white nor grey, so white picture pixels that were wrongly painted stand out from the
    // background.
    const QColor background(0x3A, 0x6E, 0xA5);
    QPalette palette = box.palette();
    palette.setColor(QPalette::Window, background);
    box.setPalette(palette);
    QImage shown = grabbed(box);

    initResources();
    struct Picture {
        const char* resource;
        QPoint at;
        QSize size;
    } pictures[] = {
        {":/tacklet/Bmp1", {44, 14}, {380, 59}},
        {":/tacklet/Bmp2", {170, 205}, {130, 50}},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.resource);
        QImage picture = QImage(QLatin1String(p.resource)).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(picture.size(), p.size);
        int wrong = 0;
        for (int y = 0; y < p.size.height(); ++y) {
            for (int x = 0; x < p.size.width(); ++x) {
                QRgb source = picture.pixel(x, y);
                // White is the key colour here too: where the picture is white, the box must show
                // through.
                QRgb expected = source == kWhite ? background.rgb() : source;
                QRgb actual = shown.pixel(p.at.x() + x, p.at.y() + y);
                if (actual != expected && ++wrong <= 5) {
                    ADD_FAILURE() << "picture pixel " << x << "," << y << ": " << std::hex << actual
                                  << " instead of " << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // Just outside each picture the box shows its background.
    EXPECT_EQ(shown.pixel(43, 14), background.rgb());
    // The picture covers columns 44 to 423 and rows 14 to 72, so this is the first column to its
    // right, in its last row.
    EXPECT_EQ(shown.pixel(44 + 380, 14 + 58), background.rgb());
    EXPECT_EQ(shown.pixel(170 + 130, 205 + 49), background.rgb());
}

TEST(AboutBox, ShowsTheVersionAndItsOkButtonIsTheDefault) {
    AboutBox box(nullptr);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Tackletのバージョン情報"));
    auto* ok = box.findChild<QPushButton*>(QStringLiteral("IDC_ABOUT_OK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    QStringList texts;
    for (QLabel* label : box.findChildren<QLabel*>()) {
        texts << label->text();
    }
    // Counted so that a label lost or added is noticed; exactly one of them may contain the
    // version.
    EXPECT_EQ(texts.size(), 5);
    EXPECT_EQ(texts.filter(QStringLiteral("2.0.1")).size(), 1) << texts.join('|').toStdString();
}

// Members are destroyed in reverse order, so the window goes before the settings, window system
// and directory it was given.
class AboutCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        settings.MemoFont = systemLogFont();
        window = std::make_unique<MainWindow>(windowSystem, settings,
                                              optionsBelow(dir.path(), dir.path()));
    }

    QTemporaryDir dir;
    WindowSystem windowSystem;
    Settings settings;
    std::unique_ptr<MainWindow> window;
};

// Runs the same window through four ways of ending the box, so each round also shows that the one
// before left nothing behind.
TEST_F(AboutCommand, OkEnterEscapeAndCloseEachEndTheBoxAndReleaseThePictures) {
    struct Case {
        const char* name;
        std::function<void(AboutBox*)> end;
    } cases[] = {
        {"OK",
         [](AboutBox* box) {
             QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("IDC_ABOUT_OK")),
                               Qt::LeftButton);
         }},
        {"Enter", [](AboutBox* box) { QTest::keyClick(box, Qt::Key_Return); }},
        {"Escape", [](AboutBox* box) { QTest::keyClick(box, Qt::Key_Escape); }},
        {"close button", [](AboutBox* box) { box->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each flag starts at the value that fails its check below, so a step the script skipped
        // cannot pass.
        bool busyWhileOpen = false, heldWhileOpen = false, ownedByWindow = false;
        bool commandsWhileOpen = true, endedAtOnce = false, releasedAtEnd = false;
        // Must exist before the trigger, which returns once the box has ended.
        WhenShown<AboutBox> script([&](AboutBox* box) {
            busyWhileOpen = window->desk().dialogBusy().dialogOpen();
            commandsWhileOpen = window->commandsEnabled();
            heldWhileOpen = box->holdsPictures();
            ownedByWindow =
                box->parentWidget() == window.get() && box->windowModality() == Qt::WindowModal;
            c.end(box);
            // Read inside the script, before the trigger call returns: hiding and releasing must
            // happen during the click, key or close itself.
            endedAtOnce = !box->isVisible();
            releasedAtEnd = !box->holdsPictures();
        });
        window->commands().about->trigger();
        ASSERT_TRUE(script.ran());
        EXPECT_TRUE(busyWhileOpen);
        EXPECT_FALSE(commandsWhileOpen);
        EXPECT_TRUE(heldWhileOpen);
        EXPECT_TRUE(ownedByWindow);
        EXPECT_TRUE(endedAtOnce);
        EXPECT_TRUE(releasedAtEnd);
        // With the box gone the desk must be free again, or the next round could not open its own.
        EXPECT_FALSE(window->desk().dialogBusy().dialogOpen());
        EXPECT_TRUE(window->commandsEnabled());
    }
}

}  // namespace
}  // namespace tacklet
