#include "ui/platform/resources.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QtGlobal>

#include <utility>

// Q_INIT_RESOURCE cannot be used inside a namespace.
static void initTackletResources() {
    Q_INIT_RESOURCE(tacklet);
}

namespace tacklet {

void initResources() {
    initTackletResources();
}

namespace {

// Hands out the one picture as it is. Qt's own engine for a pixmap keeps the sizes it is asked
// for in the shared pixmap cache, and that cache wakes the idle program 30 seconds later to age
// them.
class PictureIconEngine : public QIconEngine {
  public:
    explicit PictureIconEngine(QPixmap picture) : picture_(std::move(picture)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->drawPixmap(rect, picture_);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        if (picture_.isNull() || size == picture_.size()) {
            return picture_;
        }
        return picture_.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        return picture_.size().scaled(size, Qt::KeepAspectRatio).boundedTo(picture_.size());
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return picture_.isNull() ? QList<QSize>{} : QList<QSize>{picture_.size()};
    }
    QIconEngine* clone() const override { return new PictureIconEngine(picture_); }

  private:
    QPixmap picture_;
};

}  // namespace

QIcon programIcon() {
    // Read by Qt's own PNG reader with the format named: otherwise every image plugin on the
    // system is loaded to ask whether it reads the file, at every start.
    QImageReader reader(QStringLiteral(":/tacklet/tacklet.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(new PictureIconEngine(QPixmap::fromImage(reader.read())));
}

}  // namespace tacklet
