// The About box ("Tackletのバージョン情報"): the version, the credits and two pictures drawn
// with white left out.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

#include <array>

#include "core/res/resource_ids.h"
#include "ui/platform/template_dialog.h"

namespace tacklet {

class AboutBox : public TemplateDialog {
    Q_OBJECT

  public:
    explicit AboutBox(QWidget* owner);

    // The pictures are held from the start until the box ends.
    bool holdsPictures() const;

  protected:
    // Every command ends the box: OK, Escape and the close button.
    void command(int id) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Picture {
        QImage image;  // null once released
        QSize source;  // the part of the picture that is drawn: all of it
        QPoint at;     // pixels in the box
        QSize drawn;
    };

    void releasePictures();

    std::array<Picture, 2> pictures_;
};

}  // namespace tacklet
