#include "ui/memo/memo_text_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include "core/platform/code_page.h"

namespace tacklet {

namespace {

// The file format reserves these bytes.
bool reserved(char32_t c) {
    return c == 0x01 || c == 0x03 || c == 0x1A;
}

bool isLineBreak(char32_t c) {
    return c == U'\n' || c == 0x2029;
}

QString normalizeLineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    return text;
}

}  // namespace

MemoTextEdit::MemoTextEdit(Cp932& cp932, QWidget* parent) : QPlainTextEdit(parent), cp932_(cp932) {
    flash_.setSingleShot(true);
    flash_.setInterval(200);
    connect(&flash_, &QTimer::timeout, this, [this] { viewport()->setPalette(palette()); });
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void MemoTextEdit::setMemoText(std::string_view bytes) {
    original_.assign(bytes);
    QString text = QString::fromStdString(cp932_.toUtf8Lossless(bytes));
    setPlainText(normalizeLineBreaks(text));
    document()->setModified(false);
}

std::string MemoTextEdit::memoText() const {
    if (!document()->isModified()) {
        return original_;
    }
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (auto bytes = cp932_.fromUtf8(text.toStdString(), true)) {
        return *bytes;
    }
    // Only characters that the box admitted are here, so this is not reached; keep what can be.
    std::string bytes;
    for (char32_t c : text.toUcs4()) {
        std::string one;
        appendUtf8(one, c);
        bytes += cp932_.fromUtf8(one, true).value_or(std::string());
    }
    return bytes;
}

int MemoTextEdit::bytesOf(const QString& text) const {
    int bytes = 0;
    for (char32_t c : text.toUcs4()) {
        if (isLineBreak(c)) {
            bytes += 2;
        } else if (c >= kInvalidByteBase + 0x80 && c <= kInvalidByteBase + 0xFF) {
            bytes += 1;
        } else {
            bytes += static_cast<int>(cp932_.encodedLength(c).value_or(1));
        }
    }
    return bytes;
}

int MemoTextEdit::byteLength() const {
    return bytesOf(toPlainText());
}

QString MemoTextEdit::admit(const QString& text) {
    int budget = limit_ - (byteLength() - bytesOf(textCursor().selectedText()));
    QString admitted;
    bool dropped = false;
    for (char32_t c : normalizeLineBreaks(text).toUcs4()) {
        if (reserved(c)) {
            dropped = true;
            continue;
        }
        std::optional<std::size_t> length =
            isLineBreak(c) ? std::optional<std::size_t>(2) : cp932_.encodedLength(c);
        if (!length) {
            dropped = true;
            continue;
        }
        if (static_cast<int>(*length) > budget) {
            dropped = true;
            break;
        }
        budget -= static_cast<int>(*length);
        admitted += QString::fromUcs4(&c, 1);
    }
    if (dropped) {
        refuse();
    }
    return admitted;
}

void MemoTextEdit::refuse() {
    QApplication::beep();
    if (!flash_.isActive()) {
        QPalette tinted = palette();
        tinted.setColor(QPalette::Base, QColor(0xFF, 0xD8, 0xD8));
        viewport()->setPalette(tinted);
        viewport()->setBackgroundRole(QPalette::Base);
    }
    flash_.start();
    emit refused();
}

void MemoTextEdit::insertAdmitted(const QString& text) {
    QString admitted = admit(text);
    if (!admitted.isEmpty()) {
        textCursor().insertText(admitted);
        ensureCursorVisible();
    }
}

void MemoTextEdit::keyPressEvent(QKeyEvent* event) {
    const bool command =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!command && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        insertAdmitted(QStringLiteral("\n"));
        return;
    }
    if (isTyping(event)) {
        insertAdmitted(event->text());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Every key that the text box would insert text for goes through the checks: the same keys
// as Qt's own (format characters, Alt with a letter, private-use characters), and the
// reserved bytes, which are refused with a beep.
bool MemoTextEdit::isTyping(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty() || text.at(0).isNull() || text.at(0) == QLatin1Char('\t')) {
        return false;
    }
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format) {
        return true;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier ||
        modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        return false;  // a command such as Ctrl+A, whose text is a control byte
    }
    return c.isPrint() || c.category() == QChar::Other_PrivateUse || c.isSurrogate() ||
           reserved(c.unicode());
}

void MemoTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent admitted(event->preeditString(), event->attributes());
    admitted.setCommitString(admit(event->commitString()), event->replacementStart(),
                             event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&admitted);
}

void MemoTextEdit::insertFromMimeData(const QMimeData* source) {
    if (source != nullptr && source->hasText()) {
        insertAdmitted(source->text());
    }
}

}  // namespace tacklet
