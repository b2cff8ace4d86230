/*
 * Builds a fixed-size Qt dialog from a DialogTemplate and sends the ways a user can act on it to
 * one virtual function, command(id). The constructor sets the font, measures the base units with
 * it and then calls build(), which turns each template entry into a child widget; that order
 * matters, because positions and sizes are scaled by those units. A control comes from the
 * caller's factory if it returns one, else from makeControl(). Button clicks arrive at command()
 * with the control's id, Escape and the window's close button with IDCANCEL. Each time it is shown
 * the dialog is centred, and once more after the first paint if it has a frame.
 */
#include "platform/template_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>

namespace tacklet {

namespace {

// The view need not end in a NUL, so its length goes along.
QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString label(std::string_view templateText) {
    return QString::fromStdString(labelText(templateText));
}

// Starts from the application font and changes it just when a face is named. The templates with an
// empty face carry 0 points, a size setPointSize() does not accept, so the test guards both calls.
QFont dialogFont(const DialogTemplate& t) {
    QFont font = QApplication::font();
    // "System" names the system font, whatever size the template asks for.
    if (!t.fontFace.empty() && t.fontFace != "System") {
        font.setFamily(text(t.fontFace));
        font.setPointSize(t.fontPoints);
    }
    return font;
}

// The type is a number in the low bits of the style, not a set of flags, so it is compared whole
// after masking. Both check box types become a QCheckBox, which toggles itself before it emits
// clicked: command() finds the new state already set.
QWidget* makeButton(const ControlTemplate& c, QWidget* parent) {
    switch (c.style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            return new QCheckBox(label(c.text), parent);
        case BS_RADIOBUTTON: {
            auto* radio = new QRadioButton(label(c.text), parent);
            // Qt would otherwise make one exclusive group of the radio buttons that share this
            // parent. Without it a click on a checked button unchecks it, so the command handler
            // has to set the states again.
            radio->setAutoExclusive(false);  // the dialog checks its radio buttons itself
            return radio;
        }
        case BS_GROUPBOX:
            return new QGroupBox(label(c.text), parent);
        default: {
            auto* button = new QPushButton(label(c.text), parent);
            // Enter presses the default button unless another push button has the focus, since
            // push buttons in a QDialog are auto-default.
            button->setDefault((c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            return button;
        }
    }
}

QWidget* makeStatic(const ControlTemplate& c, QWidget* parent) {
    std::uint32_t type = c.style & SS_TYPEMASK;
    // The rectangle is a frame filled with the palette's text colour; a plain QFrame would not
    // fill its background.
    if (type == SS_BLACKRECT) {
        auto* frame = new QFrame(parent);
        frame->setAutoFillBackground(true);
        QPalette p = frame->palette();
        p.setColor(QPalette::Window, p.color(QPalette::WindowText));
        frame->setPalette(p);
        return frame;
    }
    auto* widget = new QLabel(parent);
    // Plain text keeps Qt from reading a text with tags in it as rich text.
    widget->setTextFormat(Qt::PlainText);
    widget->setText((c.style & SS_NOPREFIX) ? text(c.text) : label(c.text));
    widget->setAlignment((type == SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    // SS_LEFTNOWORDWRAP is left out on purpose of the test: such a label stays on one line.
    widget->setWordWrap(type == SS_LEFT || type == SS_CENTER);
    return widget;
}

QWidget* makeEdit(const ControlTemplate& c, QWidget* parent) {
    if (c.style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(parent);
        // A horizontal scroll bar in the template means that long lines run on instead of
        // wrapping.
        edit->setLineWrapMode(c.style & WS_HSCROLL ? QPlainTextEdit::NoWrap
                                                   : QPlainTextEdit::WidgetWidth);
        return edit;
    }
    return new QLineEdit(parent);
}

// The template's style is not read, so CBS_OWNERDRAWFIXED has no effect here; a special combo box
// has to come from the factory.
QWidget* makeCombo(const ControlTemplate&, QWidget* parent) {
    return new QComboBox(parent);
}

}  // namespace

// Hands over the width of the 52 letters together, not an average, along with the font height.
BaseUnits baseUnitsOf(const QFont& font) {
    QFontMetrics fm(font);
    return baseUnitsFor(fm.horizontalAdvance(
                            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
                        fm.height());
}

TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* owner,
                               ControlFactory factory)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setFont(dialogFont(dialogTemplate));
    units_ = baseUnitsOf(font());
    setObjectName(text(dialogTemplate.name));
    setWindowTitle(text(dialogTemplate.caption));
    // Set before exec(), which would otherwise make the dialog application modal instead of
    // blocking just its owner's windows.
    setWindowModality(Qt::WindowModal);
    build(dialogTemplate, factory);
}

// Creates the controls in template order and appends each to controls_, so that controls_[i]
// belongs to t.controls[i]; the mnemonic pass at the end relies on that.
void TemplateDialog::build(const DialogTemplate& t, const ControlFactory& factory) {
    PixelRect size = dialogRectToPixels(0, 0, t.cx, t.cy, units_);
    setFixedSize(size.width, size.height);
    QWidget* previousTabStop = nullptr;
    std::vector<QWidget*> groups;
    for (const ControlTemplate& c : t.controls) {
        QWidget* w = factory ? factory(c, this) : nullptr;
        if (w == nullptr) {
            w = makeControl(c, this);
        }
        PixelRect r = dialogRectToPixels(c.x, c.y, c.cx, c.cy, units_);
        w->setGeometry(r.x, r.y, r.width, r.height);
        if (!c.name.empty()) {
            w->setObjectName(text(c.name));
        }
        w->setVisible(c.style & WS_VISIBLE);
        w->setEnabled(!(c.style & WS_DISABLED));
        bool tabStop = (c.style & WS_TABSTOP) != 0;
        // Labels, frames and group boxes take no focus, which is also how the mnemonic pass knows
        // to step over them. Other controls without WS_TABSTOP can still be focused with the
        // mouse.
        if (c.controlClass == ControlClass::Static ||
            (c.controlClass == ControlClass::Button && (c.style & BS_TYPEMASK) == BS_GROUPBOX)) {
            w->setFocusPolicy(Qt::NoFocus);
            groups.push_back(w);
        } else {
            w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // The id is captured by value because the template need not outlive the constructor. A
            // QGroupBox is no QAbstractButton and gets no connection, and neither do edits and
            // combo boxes.
            connect(button, &QAbstractButton::clicked, this, [this, id = c.id] { command(id); });
        }
        if (tabStop) {
            // Chains each tab stop to the one before it, so the Tab key follows the template's
            // order and not the places on the screen.
            if (previousTabStop != nullptr) {
                setTabOrder(previousTabStop, w);
            }
            previousTabStop = w;
        }
        controls_.emplace_back(c.id, w);
    }
    // Frames and labels lie behind the controls they surround.
    for (QWidget* w : groups) {
        w->lower();
    }
    // A label's mnemonic moves to the control after it.
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        auto* labelWidget = qobject_cast<QLabel*>(controls_[i].second);
        if (labelWidget == nullptr || (t.controls[i].style & SS_NOPREFIX) ||
            !labelWidget->text().contains(QLatin1Char('&'))) {
            continue;
        }
        // The buddy is the next control that accepts focus, here in template order. A label with
        // none after it stays without a buddy.
        for (std::size_t j = i + 1; j < controls_.size(); ++j) {
            if (controls_[j].second->focusPolicy() != Qt::NoFocus) {
                labelWidget->setBuddy(controls_[j].second);
                break;
            }
        }
    }
}

QWidget* TemplateDialog::makeControl(const ControlTemplate& c, QWidget* parent) {
    switch (c.controlClass) {
        case ControlClass::Button:
            return makeButton(c, parent);
        case ControlClass::Static:
            return makeStatic(c, parent);
        case ControlClass::Edit:
            return makeEdit(c, parent);
        case ControlClass::ComboBox:
            return makeCombo(c, parent);
    }
    // A class outside the switch still yields a widget, so build() need not handle null.
    return new QWidget(parent);
}

// Returns the first match in template order, or null. Static controls may share the id -1, so that
// id finds just the first of them.
QWidget* TemplateDialog::control(int id) const {
    for (const auto& [controlId, w] : controls_) {
        if (controlId == id) {
            return w;
        }
    }
    return nullptr;
}

void TemplateDialog::centre() {
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect screenRect = screen != nullptr ? screen->geometry() : QRect(0, 0, 640, 480);
    QSize outer = frameGeometry().size();
    Origin o =
        centredOrigin(screenRect.width(), screenRect.height(), outer.width(), outer.height());
    // The primary screen need not start at 0,0 of the desktop, so its origin is added to the
    // centred position.
    move(screenRect.x() + o.x, screenRect.y() + o.y);
}

int TemplateDialog::run() {
    return exec();
}

// QDialog calls this for Escape. A command() override has to end the dialog with done() or
// accept(); calling reject() would lead straight back to command(). IDCANCEL is also not the id of
// memodialog's cancel button, 1002, so an override meets both.
void TemplateDialog::reject() {
    command(IDCANCEL);
}

void TemplateDialog::closeEvent(QCloseEvent* event) {
    // The event is refused so that the window does not close by itself; command() decides.
    event->ignore();
    command(IDCANCEL);
}

void TemplateDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centred_ = false;
    centre();
}

void TemplateDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // The window manager's frame is known only once the dialog is on the screen: centre the
    // dialog again with it.
    if (!centred_) {
        // Set before the check, so later paints of the same showing do not move a dialog the user
        // has dragged away.
        centred_ = true;
        if (frameGeometry().size() != size()) {
            // Queued, so the move happens from the event loop after painting has finished.
            QMetaObject::invokeMethod(this, &TemplateDialog::centre, Qt::QueuedConnection);
        }
    }
}

}  // namespace tacklet
