#include "ui/platform/message_box.h"

#include <QAbstractButton>

#include "core/res/translatable.h"
#include "ui/platform/translation.h"

namespace tacklet {

QMessageBox::StandardButton showMessage(QWidget* owner, const QString& caption, const QString& text,
                                        QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton,
                                        const char* objectName) {
    QMessageBox box(icon, caption, text, buttons, owner,
                    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (objectName != nullptr) {
        box.setObjectName(QLatin1String(objectName));
    }
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } labels[] = {{QMessageBox::Ok, QT_TRANSLATE_NOOP("MessageBox", "OK")},
                  {QMessageBox::Cancel, QT_TRANSLATE_NOOP("MessageBox", "ｷｬﾝｾﾙ")},
                  {QMessageBox::Yes, QT_TRANSLATE_NOOP("MessageBox", "はい(&Y)")},
                  {QMessageBox::No, QT_TRANSLATE_NOOP("MessageBox", "いいえ(&N)")}};
    for (const auto& label : labels) {
        if (QAbstractButton* b = box.button(label.button)) {
            b->setText(translated("MessageBox", label.text));
            b->setIcon(QIcon());
        }
    }
    if (defaultButton != QMessageBox::NoButton) {
        box.setDefaultButton(defaultButton);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace tacklet
