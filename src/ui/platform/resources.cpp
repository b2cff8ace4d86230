#include "ui/platform/resources.h"

#include <QImageReader>
#include <QPixmap>
#include <QtGlobal>

// Q_INIT_RESOURCE cannot be used inside a namespace.
static void initTackletResources() {
    Q_INIT_RESOURCE(tacklet);
}

namespace tacklet {

void initResources() {
    initTackletResources();
}

QIcon programIcon() {
    // Read by Qt's own PNG reader with the format named: otherwise every image plugin on the
    // system is loaded to ask whether it reads the file, at every start.
    QImageReader reader(QStringLiteral(":/tacklet/tacklet.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

}  // namespace tacklet
