// Helpers for widget tests: temporary directories, waiting, and answering message boxes.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "ui/app/main_window.h"

namespace tacklet::testing {

inline std::string readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return "<unreadable>";
    }
    return f.readAll().toStdString();
}

inline void writeFile(const QString& path, const std::string& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// A program in `programDir` whose user's files live below `top` (the memos in share/tacklet,
// unless a data file is beside the program already), with the desktop icon instead of a tray
// icon.
inline MainWindowOptions optionsBelow(const QString& programDir, const QString& top) {
    MainWindowOptions options;
    options.programDir = programDir;
    options.dataHome = QDir(top).filePath(QStringLiteral("share"));
    options.configHome = QDir(top).filePath(QStringLiteral("config"));
    options.stateHome = QDir(top).filePath(QStringLiteral("state"));
    options.allowTray = false;
    return options;
}

// Starts the program and waits until the stored memos are on the desk.
inline bool startAndWaitForMemos(MainWindow& window, int timeoutMs = 5000) {
    bool loaded = false;
    QObject::connect(&window.session(), &Session::memosLoaded, [&] { loaded = true; });
    window.start();
    return QTest::qWaitFor([&] { return loaded; }, timeoutMs);
}

// The message boxes open now.
inline std::vector<QMessageBox*> openMessageBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
            boxes.push_back(box);
        }
    }
    return boxes;
}

// Answers the next message box that opens, remembering what it said.
class MessageBoxAnswer {
  public:
    explicit MessageBoxAnswer(QMessageBox::StandardButton button) : button_(button) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    bool seen() const { return seen_; }
    QString text() const { return text_; }
    QString title() const { return title_; }
    QMessageBox::Icon icon() const { return icon_; }

  private:
    void poll() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box != nullptr && box->isVisible()) {
                seen_ = true;
                text_ = box->text();
                title_ = box->windowTitle();
                icon_ = box->icon();
                timer_.stop();
                if (QAbstractButton* b = box->button(button_)) {
                    b->click();
                } else {
                    box->reject();
                }
                return;
            }
        }
    }

    QMessageBox::StandardButton button_;
    QTimer timer_;
    bool seen_ = false;
    QString text_;
    QString title_;
    QMessageBox::Icon icon_ = QMessageBox::NoIcon;
};

// Runs `action` once on the first visible top-level widget of type T: the way to work a modal
// dialog that a test has opened with exec().
template <typename T>
class WhenShown {
  public:
    explicit WhenShown(std::function<void(T*)> action) : action_(std::move(action)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    bool ran() const { return ran_; }

  private:
    void poll() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* t = qobject_cast<T*>(w); t != nullptr && t->isVisible()) {
                timer_.stop();
                ran_ = true;
                action_(t);
                return;
            }
        }
    }

    std::function<void(T*)> action_;
    QTimer timer_;
    bool ran_ = false;
};

}  // namespace tacklet::testing
