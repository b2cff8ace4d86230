#include "ui/dialogs/about_box.h"

#include <QPainter>

#include "core/dialogs/about_units.h"
#include "core/res/translatable.h"
#include "ui/dialogs/transparent_draw.h"
#include "ui/platform/resources.h"
#include "ui/platform/translation.h"

namespace tacklet {

namespace {

struct PictureResource {
    const char* name;
    int width, height;  // pixels
    int u, v;           // where it goes, in dialog units
};

// The title picture holds words: a translation names a picture in its language.
constexpr PictureResource kPictures[] = {
    //: The title picture among the resources (src/res/tacklet.qrc), 380 x 59 pixels.
    {QT_TRANSLATE_NOOP("aboutdialog", ":/tacklet/Bmp1"), 380, 59, 22, 6},
    {":/tacklet/Bmp2", 130, 50, 85, 91},
};

// A picture that a translation names but the resources lack is shown as in the source.
QImage picture(const char* name) {
    QImage shown(translated("aboutdialog", name));
    return shown.isNull() ? QImage(QLatin1String(name)) : shown;
}

constexpr QRgb kKeyColour = 0xFFFFFF;  // white shows the box behind

}  // namespace

AboutBox::AboutBox(QWidget* owner) : TemplateDialog(dialogTemplate("aboutdialog"), owner) {
    initResources();
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        const PictureResource& r = kPictures[i];
        PixelPoint at = aboutPointToPixels(r.u, r.v, baseUnits());
        PixelSize drawn = aboutDrawnSize(r.width, r.height, baseUnits());
        pictures_[i] = {picture(r.name), QSize(r.width, r.height), QPoint(at.x, at.y),
                        QSize(drawn.width, drawn.height)};
    }
}

bool AboutBox::holdsPictures() const {
    return !pictures_[0].image.isNull() || !pictures_[1].image.isNull();
}

void AboutBox::releasePictures() {
    for (Picture& p : pictures_) {
        p.image = QImage();
    }
}

void AboutBox::command(int) {
    releasePictures();
    done(0);
}

void AboutBox::paintEvent(QPaintEvent* event) {
    TemplateDialog::paintEvent(event);
    QPainter painter(this);
    for (const Picture& p : pictures_) {
        if (!p.image.isNull()) {
            transparentDraw(painter, p.at.x(), p.at.y(), p.drawn.width(), p.drawn.height(), p.image,
                            p.source.width(), p.source.height(), kKeyColour);
        }
    }
}

}  // namespace tacklet
