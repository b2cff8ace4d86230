#include "ui/platform/template_dialog.h"

#include <QAccessibleWidget>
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
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWindow>

#include "core/platform/text_room.h"
#include "ui/platform/translation.h"

namespace tacklet {

namespace {

// How long after showing a dialog it is kept centred while the window manager places it (no
// event marks the end of a placement, and a move after it is the user's), and when it is
// looked at without an event (milliseconds).
constexpr qint64 kPlacementTime = 1000;
constexpr int kPlacementLooks[] = {100, 300, 700};

QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString templateText(const DialogTemplate& t, std::string_view source) {
    return translated(std::string(t.name).c_str(), source);
}

// A control's text as shown: in the interface language, "%1" filled in, mnemonics as "&".
QString shownText(const DialogTemplate& t, const ControlTemplate& c) {
    QString shown = templateText(t, c.text);
    if (!t.textArgument.empty() && shown.contains(QLatin1String("%1"))) {
        shown = shown.arg(text(t.textArgument));
    }
    if (c.controlClass == ControlClass::Static && (c.style & SS_NOPREFIX)) {
        return shown;
    }
    return QString::fromStdString(labelText(shown.toStdString()));
}

// The width a standard control needs for its text, or 0 for one that shows none.
int neededWidth(QWidget* w) {
    const QFontMetrics fm(w->font());
    if (auto* label = qobject_cast<QLabel*>(w)) {
        // A label shows its "&" as a mnemonic only when it has a control to move to.
        const int flags = label->buddy() != nullptr ? Qt::TextShowMnemonic : 0;
        const QMargins m = label->contentsMargins();
        return fm.size(flags, label->text()).width() + 2 * label->margin() + m.left() + m.right();
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        return group->minimumSizeHint().width();
    }
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        // The style's margins around the text, without the least width some styles give any
        // button.
        QStyleOptionButton option;
        option.initFrom(button);
        option.features = button->autoDefault() ? QStyleOptionButton::AutoDefaultButton
                                                : QStyleOptionButton::None;
        const QSize text = fm.size(Qt::TextShowMnemonic, button->text());
        return button->style()
            ->sizeFromContents(QStyle::CT_PushButton, &option, text, button)
            .width();
    }
    if (qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr) {
        return w->sizeHint().width();
    }
    return 0;
}

// A label's text as a name: without its mnemonic mark, as a screen reader says it.
QString accessibleLabel(QString text) {
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

QFont dialogFont(const DialogTemplate& t) {
    QFont font = QApplication::font();
    // "System" names the system font, whatever size the template asks for.
    if (!t.fontFace.empty() && t.fontFace != "System") {
        font.setFamily(text(t.fontFace));
        font.setPointSize(t.fontPoints);
    }
    return font;
}

// A radio button that the dialog checks itself: no auto-exclusive one, which Qt would show a
// screen reader as a check box. A class of its own, so that RadioAccessible describes it.
class TemplateRadio : public QRadioButton {
    Q_OBJECT

  public:
    TemplateRadio(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
        setAutoExclusive(false);
    }
};

// It is a radio button all the same.
class RadioAccessible : public QAccessibleWidget {
  public:
    explicit RadioAccessible(QRadioButton* radio)
        : QAccessibleWidget(radio, QAccessible::RadioButton) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return accessibleLabel(radio()->text());
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = radio()->isChecked();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name != pressAction()) {
            QAccessibleWidget::doAction(name);
        } else if (radio()->isEnabled()) {
            radio()->click();
        }
    }

  private:
    QRadioButton* radio() const { return static_cast<QRadioButton*>(widget()); }
};

QAccessibleInterface* radioFactory(const QString& className, QObject* object) {
    auto* radio = qobject_cast<TemplateRadio*>(object);
    if (className == QLatin1String("tacklet::TemplateRadio") && radio != nullptr) {
        return new RadioAccessible(radio);
    }
    return nullptr;
}

QWidget* makeButton(const ControlTemplate& c, const QString& label, QWidget* parent) {
    switch (c.style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            return new QCheckBox(label, parent);
        case BS_RADIOBUTTON: {
            return new TemplateRadio(label, parent);
        }
        case BS_GROUPBOX:
            return new QGroupBox(label, parent);
        default: {
            auto* button = new QPushButton(label, parent);
            button->setDefault((c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            return button;
        }
    }
}

QWidget* makeStatic(const ControlTemplate& c, const QString& label, QWidget* parent) {
    std::uint32_t type = c.style & SS_TYPEMASK;
    if (type == SS_BLACKRECT) {
        auto* frame = new QFrame(parent);
        frame->setAutoFillBackground(true);
        QPalette p = frame->palette();
        p.setColor(QPalette::Window, p.color(QPalette::WindowText));
        frame->setPalette(p);
        return frame;
    }
    auto* widget = new QLabel(parent);
    widget->setTextFormat(Qt::PlainText);
    widget->setText(label);
    widget->setAlignment((type == SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    widget->setWordWrap(type == SS_LEFT || type == SS_CENTER);
    return widget;
}

QWidget* makeEdit(const ControlTemplate& c, QWidget* parent) {
    if (c.style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setLineWrapMode(c.style & WS_HSCROLL ? QPlainTextEdit::NoWrap
                                                   : QPlainTextEdit::WidgetWidth);
        return edit;
    }
    return new QLineEdit(parent);
}

QWidget* makeCombo(const ControlTemplate&, QWidget* parent) {
    return new QComboBox(parent);
}

}  // namespace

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
    setWindowTitle(templateText(dialogTemplate, dialogTemplate.caption));
    setWindowModality(Qt::WindowModal);
    QAccessible::installFactory(radioFactory);
    build(dialogTemplate, factory);
}

void TemplateDialog::build(const DialogTemplate& t, const ControlFactory& factory) {
    PixelRect size = dialogRectToPixels(0, 0, t.cx, t.cy, units_);
    setFixedSize(size.width, size.height);
    QWidget* previousTabStop = nullptr;
    std::vector<QWidget*> groups;
    for (const ControlTemplate& c : t.controls) {
        QWidget* w = factory ? factory(c, this) : nullptr;
        const QString shown = shownText(t, c);
        if (w == nullptr) {
            w = makeControl(c, shown, this);
        }
        PixelRect r = dialogRectToPixels(c.x, c.y, c.cx, c.cy, units_);
        w->setGeometry(r.x, r.y, r.width, r.height);
        if (!c.name.empty()) {
            w->setObjectName(text(c.name));
        }
        w->setVisible(c.style & WS_VISIBLE);
        w->setEnabled(!(c.style & WS_DISABLED));
        bool tabStop = (c.style & WS_TABSTOP) != 0;
        if (c.controlClass == ControlClass::Static ||
            (c.controlClass == ControlClass::Button && (c.style & BS_TYPEMASK) == BS_GROUPBOX)) {
            w->setFocusPolicy(Qt::NoFocus);
            groups.push_back(w);
        } else {
            w->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            connect(button, &QAbstractButton::clicked, this, [this, id = c.id] { command(id); });
        }
        if (tabStop) {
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
    // A label names the field it stands by (a screen reader reads it as the field's name) and
    // its mnemonic moves there; a label with a mnemonic and no such field moves to the control
    // after it.
    const std::vector<std::optional<std::size_t>> labelled = labelledControls(t);
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        auto* labelWidget = qobject_cast<QLabel*>(controls_[i].second);
        if (labelWidget == nullptr || (t.controls[i].style & SS_NOPREFIX)) {
            continue;
        }
        QWidget* buddy = labelled[i] ? controls_[*labelled[i]].second : nullptr;
        for (std::size_t j = i + 1;
             buddy == nullptr && labelWidget->text().contains(QLatin1Char('&')) &&
             j < controls_.size();
             ++j) {
            if (controls_[j].second->focusPolicy() != Qt::NoFocus) {
                buddy = controls_[j].second;
            }
        }
        if (buddy == nullptr) {
            continue;
        }
        labelWidget->setBuddy(buddy);
        // A field made of parts takes the keyboard in one of them, which a screen reader
        // announces: that part carries the name too.
        if (QWidget* part = buddy->focusProxy()) {
            part->setAccessibleName(accessibleLabel(labelWidget->text()));
        }
    }
    makeRoom(t);
}

void TemplateDialog::makeRoom(const DialogTemplate& t) {
    // A text wider than its control gets room, in any language: the source texts keep the
    // template's layout exactly wherever the interface font lets them fit.
    std::vector<GrowingControl> controls;
    bool wider = false;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const ControlTemplate& c = t.controls[i];
        QWidget* w = controls_[i].second;
        const QRect r = w->geometry();
        GrowingControl g;
        g.rect = {r.x(), r.y(), r.width(), r.height()};
        g.neededWidth = neededWidth(w);
        g.frame = qobject_cast<QGroupBox*>(w) != nullptr;
        g.centred = c.controlClass == ControlClass::Static && (c.style & SS_TYPEMASK) == SS_CENTER;
        g.shown = (c.style & WS_VISIBLE) != 0;
        wider = wider || (g.shown && g.neededWidth > g.rect.width);
        controls.push_back(g);
    }
    if (!wider) {
        return;
    }
    const GrownLayout layout = growToFit(controls, width());
    setFixedSize(layout.width, height());
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const PixelRect& r = layout.rects[i];
        controls_[i].second->setGeometry(r.x, r.y, r.width, r.height);
    }
}

QWidget* TemplateDialog::makeControl(const ControlTemplate& c, const QString& label,
                                     QWidget* parent) {
    switch (c.controlClass) {
        case ControlClass::Button:
            return makeButton(c, label, parent);
        case ControlClass::Static:
            return makeStatic(c, label, parent);
        case ControlClass::Edit:
            return makeEdit(c, parent);
        case ControlClass::ComboBox:
            return makeCombo(c, parent);
    }
    return new QWidget(parent);
}

QWidget* TemplateDialog::control(int id) const {
    for (const auto& [controlId, w] : controls_) {
        if (controlId == id) {
            return w;
        }
    }
    return nullptr;
}

QMargins TemplateDialog::windowFrame() const {
    // Asked of the window itself: the widget's copy lags until the window next moves. While the
    // window manager builds the frame, the answer can come out negative: no frame yet.
    QWindow* window = windowHandle();
    QMargins frame = window != nullptr ? window->frameMargins() : QMargins();
    bool plausible =
        frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
    return plausible ? frame : QMargins();
}

QPoint TemplateDialog::centredPosition() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect screenRect = screen != nullptr ? screen->geometry() : QRect(0, 0, 640, 480);
    QMargins frame = windowFrame();
    QSize outer = size().grownBy(frame);
    Origin o =
        centredOrigin(screenRect.width(), screenRect.height(), outer.width(), outer.height());
    return screenRect.topLeft() + QPoint(o.x + frame.left(), o.y + frame.top());
}

void TemplateDialog::centre() {
    // The window's own position, not its frame's: window managers differ in how they read a
    // position meant for the frame, and Qt may not know the frame yet when it passes one on.
    setGeometry(QRect(centredPosition(), size()));
}

int TemplateDialog::run() {
    return exec();
}

void TemplateDialog::reject() {
    command(IDCANCEL);
}

void TemplateDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    command(IDCANCEL);
}

void TemplateDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centre();
    placing_.start();
    // Events may stop before Qt learns the frame: look again a little later.
    for (int ms : kPlacementLooks) {
        QTimer::singleShot(ms, this, &TemplateDialog::checkPlacement);
    }
}

void TemplateDialog::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    checkPlacement();
}

void TemplateDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    checkPlacement();
}

void TemplateDialog::checkPlacement() {
    // While the window manager takes the dialog over, its frame becomes known and Qt's idea of
    // the frame and of the position can be wrong for a moment, so the first placement may miss:
    // for a short while, centre the dialog again whenever it is seen elsewhere.
    if (!placing_.isValid() || placing_.elapsed() > kPlacementTime || centrePending_) {
        return;
    }
    if (geometry().topLeft() == centredPosition()) {
        return;
    }
    centrePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            centrePending_ = false;
            centre();
        },
        Qt::QueuedConnection);
}

}  // namespace tacklet

#include "template_dialog.moc"
