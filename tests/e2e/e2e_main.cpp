#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include "harness.h"

namespace {

// Processes that this one started and that are still there.
QStringList leftoverChildren() {
    QStringList left;
    const QString me = QString::number(::getpid());
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // pid (comm) state ppid ...
        QString line = QString::fromLocal8Bit(stat.readAll());
        QStringList fields =
            line.mid(line.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (fields.size() > 1 && fields[1] == me) {
            left << line.section(QLatin1Char(' '), 0, 1);
        }
    }
    return left;
}

}  // namespace

// The tests measure text as the program does, so they need fonts but no display of their own.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A home of the test's own, for the test and whatever it starts that is given no other:
    // nothing of the user's is written.
    QTemporaryDir home;
    QProcessEnvironment own;
    tacklet::e2e::giveOwnHome(own, home.path());
    for (const QString& name : own.keys()) {
        qputenv(name.toLocal8Bit().constData(), own.value(name).toLocal8Bit());
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    // Every program, server and window manager a test started has ended with it.
    QStringList left = leftoverChildren();
    if (!left.isEmpty()) {
        fprintf(stderr, "processes left behind: %s\n",
                left.join(QLatin1Char(' ')).toLocal8Bit().constData());
        return 1;
    }
    return result;
}
