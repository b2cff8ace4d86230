/*
 * A plain text box that filters what is typed, committed by an input method or pasted before it
 * reaches the document. The three event handlers pass their text to admit(), which measures it
 * through the codec against the limit and calls refuse() if anything is left out. For reading
 * back, the box keeps the bytes it was loaded with in original_, and memoText() uses the
 * document's modified flag to choose between those and the codec's merge of the edit.
 */
#include "ui/memo/memo_text_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include <algorithm>

namespace tacklet {

namespace {

// The file format reserves these bytes.
bool reserved(char32_t c) {
    return c == 0x01 || c == 0x03 || c == 0x1A;
}

// The pair CR LF must go first: otherwise "a\r\nb" would become two breaks instead of one.
QString normalizeLineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    return text;
}

// One element per code point, so that a surrogate pair is measured and admitted as a single
// character.
std::u32string ucs4(const QString& text) {
    const QList<uint> units = text.toUcs4();
    return std::u32string(units.begin(), units.end());
}

}  // namespace

MemoTextEdit::MemoTextEdit(MemoTextCodec& codec, QWidget* parent)
    : QPlainTextEdit(parent), codec_(codec) {
    flash_.setSingleShot(true);
    flash_.setInterval(200);
    // The tint is set on the viewport alone, so the box's own palette still holds the normal
    // colours to restore.
    connect(&flash_, &QTimer::timeout, this, [this] { viewport()->setPalette(palette()); });
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void MemoTextEdit::setMemoText(std::string_view text) {
    original_.assign(text);
    const std::u32string shown = codec_.editable(text);
    setPlainText(QString::fromUcs4(shown.data(), static_cast<qsizetype>(shown.size())));
    // memoText() relies on this flag: while it is clear, the original bytes are returned without
    // passing through the codec.
    document()->setModified(false);
}

std::u32string MemoTextEdit::typed() const {
    // The raw text: the plain text would have made no-break spaces ordinary ones.
    std::u32string text = ucs4(document()->toRawText());
    // The raw text separates blocks with U+2029, which the codec should see as LF.
    std::replace(text.begin(), text.end(), char32_t{QChar::ParagraphSeparator}, U'\n');
    return text;
}

std::string MemoTextEdit::memoText() const {
    if (!document()->isModified()) {
        return original_;
    }
    return codec_.edited(original_, typed());
}

int MemoTextEdit::lengthOf(const QString& text) const {
    return static_cast<int>(codec_.editLength(ucs4(text), encoding_));
}

int MemoTextEdit::length() const {
    return static_cast<int>(codec_.editLength(typed(), encoding_));
}

QString MemoTextEdit::admit(const QString& text) {
    // The selection will be replaced, so its length is free again: with a limit of 256, a length
    // of 250 and 10 of it selected, the budget is 16. If the text is already over the limit the
    // budget can be negative, and nothing goes in.
    int budget = limit_ - (length() - lengthOf(textCursor().selectedText()));
    QString admitted;
    bool dropped = false;
    for (char32_t c : ucs4(normalizeLineBreaks(text))) {
        // Half of a pair is no character.
        if (reserved(c) || (c >= 0xD800 && c <= 0xDFFF)) {
            dropped = true;
            continue;
        }
        const int length =
            static_cast<int>(codec_.editLength(std::u32string_view(&c, 1), encoding_));
        // Stops at the first character that does not fit instead of trying shorter ones after it,
        // so a cut text ends cleanly with no gaps. A reserved byte, by contrast, is skipped and
        // the rest goes on.
        if (length > budget) {
            dropped = true;
            break;
        }
        budget -= length;
        admitted += QString::fromUcs4(&c, 1);
    }
    // Once per call, however many characters were left out: a long paste beeps once.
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
    // Restarts the 200 ms if a flash is already showing, so repeated refusals keep the tint on.
    flash_.start();
    emit refused();
}

void MemoTextEdit::insertAdmitted(const QString& text) {
    QString admitted = admit(text);
    // When nothing is admitted the cursor is not touched, so a refused key does not delete the
    // selection.
    if (!admitted.isEmpty()) {
        textCursor().insertText(admitted);
        ensureCursorVisible();
    }
}

void MemoTextEdit::keyPressEvent(QKeyEvent* event) {
    const bool command =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Shift is not among the command modifiers, so Shift+Return also makes an ordinary line break.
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
    // The keypad flag is removed first, so that Ctrl with a keypad key still matches as a command.
    // The match is exact: Ctrl+Alt, which some layouts use to type characters, is not caught by
    // it.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier ||
        modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        return false;  // a command such as Ctrl+A, whose text is a control byte
    }
    // A character beyond U+FFFF arrives as two units, and the first alone does not count as
    // printable, hence the surrogate test.
    return c.isPrint() || c.category() == QChar::Other_PrivateUse || c.isSurrogate() ||
           reserved(c.unicode());
}

void MemoTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The event is rebuilt because only the commit string is filtered. It goes on even if admit()
    // returns nothing, so that the base class still updates the composition.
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
