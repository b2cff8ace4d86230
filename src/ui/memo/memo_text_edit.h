// The memo text box: multi-line, Return makes a line break, Tab moves on. It takes every
// character but the bytes the file format reserves, up to a limit counted as the data file's
// encoding counts (MemoTextCodec::editLength).
#pragma once

#include <QPlainTextEdit>
#include <QTimer>

#include <string>
#include <string_view>

#include "core/platform/memo_text_codec.h"

namespace tacklet {

class MemoTextEdit : public QPlainTextEdit {
    Q_OBJECT

  public:
    MemoTextEdit(MemoTextCodec& codec, QWidget* parent = nullptr);

    void setLimit(int limit, TextEncoding encoding) {
        limit_ = limit;
        encoding_ = encoding;
    }
    int limit() const { return limit_; }

    // A memo text (without its colour code).
    void setMemoText(std::string_view text);
    // Exactly the text given when nothing was changed; after an edit, what it did not touch
    // keeps its bytes.
    std::string memoText() const;

    // The text's length as the limit counts it.
    int length() const;

    // What of `text` may be inserted in place of the selection: line breaks of any form become
    // one, the reserved bytes are dropped, and the rest is cut to the limit. When anything was
    // left out the box refuses it, the same way whatever the reason.
    QString admit(const QString& text);

  signals:
    // Something typed, pasted or committed did not go in: the box was full, or it was a
    // reserved byte. The box beeps and flashes, so that it shows even without sound.
    void refused();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    static bool isTyping(const QKeyEvent* event);
    int lengthOf(const QString& text) const;
    // What the box holds, every line break as LF.
    std::u32string typed() const;
    void insertAdmitted(const QString& text);
    void refuse();

    MemoTextCodec& codec_;
    int limit_ = 256;
    TextEncoding encoding_ = TextEncoding::Cp932;
    std::string original_;
    QTimer flash_;
};

}  // namespace tacklet
