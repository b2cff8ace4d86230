/*
 * Builds the program's message boxes and shows them in one of two ways. showMessage() and
 * openMessage() both take a finished box from makeBox() and differ in how they wait and in who
 * destroys it: the first blocks in exec() and deletes the box on return, the second returns at
 * once, passes the answer to a callback and lets the box delete itself. modalWindowOpen() sees
 * either kind, because every box built here is application-modal.
 */
#include "ui/platform/message_box.h"

#include <QAbstractButton>
#include <QApplication>

#include <memory>

#include "core/res/translatable.h"
#include "ui/platform/translation.h"

namespace tacklet {

namespace {

// Application-modal, as a box run in a loop of its own is.
QMessageBox* makeBox(QWidget* owner, const QString& caption, const QString& text,
                     QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                     QMessageBox::StandardButton defaultButton, const char* objectName) {
    auto* box = new QMessageBox(icon, caption, text, buttons, owner,
                                Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Must be set before the box is shown: show() alone, as openMessage() uses it, would leave the
    // other windows usable.
    box->setWindowModality(Qt::ApplicationModal);
    if (objectName != nullptr) {
        box->setObjectName(QLatin1String(objectName));
    }
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } labels[] = {{QMessageBox::Ok, QT_TRANSLATE_NOOP("MessageBox", "OK")},
                  {QMessageBox::Cancel, QT_TRANSLATE_NOOP("MessageBox", "ｷｬﾝｾﾙ")},
                  {QMessageBox::Yes, QT_TRANSLATE_NOOP("MessageBox", "はい(&Y)")},
                  {QMessageBox::No, QT_TRANSLATE_NOOP("MessageBox", "いいえ(&N)")}};
    // button() gives null for a button the caller did not ask for, so a box with Yes and No has
    // those two relabelled and the OK and Cancel entries are skipped. The empty icon removes the
    // one a style may put on standard buttons.
    for (const auto& label : labels) {
        if (QAbstractButton* b = box->button(label.button)) {
            b->setText(translated("MessageBox", label.text));
            b->setIcon(QIcon());
        }
    }
    if (defaultButton != QMessageBox::NoButton) {
        box->setDefaultButton(defaultButton);
    }
    return box;
}

}  // namespace

QMessageBox::StandardButton showMessage(QWidget* owner, const QString& caption, const QString& text,
                                        QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton,
                                        const char* objectName) {
    std::unique_ptr<QMessageBox> box(
        makeBox(owner, caption, text, icon, buttons, defaultButton, objectName));
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

void openMessage(QWidget* owner, const QString& caption, const QString& text,
                 QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                 QMessageBox::StandardButton defaultButton, const char* objectName,
                 std::function<void(QMessageBox::StandardButton)> answered) {
    QMessageBox* box = makeBox(owner, caption, text, icon, buttons, defaultButton, objectName);
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, answered = std::move(answered)](int r) {
                         // Only queues the deletion, so the box still exists while `answered`
                         // runs. Nothing else frees a box without an owner.
                         box->deleteLater();
                         if (answered) {
                             answered(static_cast<QMessageBox::StandardButton>(r));
                         }
                     });
    box->show();
}

bool modalWindowOpen() {
    return QApplication::activeModalWidget() != nullptr;
}

}  // namespace tacklet
