// The memo text box: multi-line, Return makes a line break, Tab moves on. It takes at most a
// number of CP932 bytes as typed (a line break counts two) and refuses what cannot be stored.
#pragma once

#include <QPlainTextEdit>
#include <QTimer>

#include <string>
#include <string_view>

namespace tacklet {

class Cp932;

class MemoTextEdit : public QPlainTextEdit {
    Q_OBJECT

  public:
    MemoTextEdit(Cp932& cp932, QWidget* parent = nullptr);

    void setByteLimit(int bytes) { limit_ = bytes; }
    int byteLimit() const { return limit_; }

    // The memo text as CP932 bytes with CR LF line breaks.
    void setMemoText(std::string_view bytes);
    // Exactly the bytes given when nothing was changed.
    std::string memoText() const;

    // The text's length in CP932 bytes, a line break counting two.
    int byteLength() const;

    // What of `text` may be inserted in place of the selection: line breaks of any form become
    // one, characters that cannot be stored are dropped, and the rest is cut to the limit. When
    // anything was left out the box refuses it, the same way whatever the reason.
    QString admit(const QString& text);

  signals:
    // Something typed, pasted or committed did not go in: the box was full, or a character
    // cannot be stored. The box beeps and flashes, so that it shows even without sound.
    void refused();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    static bool isTyping(const QKeyEvent* event);
    int bytesOf(const QString& text) const;
    void insertAdmitted(const QString& text);
    void refuse();

    Cp932& cp932_;
    int limit_ = 256;
    std::string original_;
    QTimer flash_;
};

}  // namespace tacklet
