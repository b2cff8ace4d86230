// SIGTERM, SIGHUP and SIGINT reach the event loop, one that came before it too, and none of them
// is ever blocked: a process the program starts inherits the mask of the thread that starts it,
// and would otherwise ignore them.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <pthread.h>
#include <unistd.h>

#include <csignal>

#include "ui/app/termination_signals.h"

namespace tacklet {
namespace {

// The signals that the process running `cat` blocks, from its own status.
QString blockedInAChild() {
    QProcess child;
    child.start(QStringLiteral("cat"), {QStringLiteral("/proc/self/status")});
    if (!child.waitForFinished(60000)) {
        return QStringLiteral("<no end>");
    }
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("SigBlk:\\s*([0-9a-f]+)"))
            .match(QString::fromLatin1(child.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<none>");
}

TEST(TerminationSignals, EachReachesTheEventLoopAndNothingStartedInheritsThemBlocked) {
    TerminationSignals caught;
    // Before the event loop listens: it waits.
    ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
    caught.listen();
    QSignalSpy received(&caught, &TerminationSignals::received);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 60000));
    for (int number : {SIGTERM, SIGINT}) {
        const qsizetype before = received.count();
        ASSERT_EQ(::kill(::getpid(), number), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() > before; }, 60000)) << number;
        EXPECT_EQ(received.last()[0].toInt(), number);
    }
    ASSERT_EQ(received.count(), 3);
    EXPECT_EQ(received[0][0].toInt(), SIGHUP);

    sigset_t mask;
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &mask), 0);
    for (int number : {SIGTERM, SIGHUP, SIGINT}) {
        EXPECT_FALSE(sigismember(&mask, number)) << number;
    }
    EXPECT_EQ(blockedInAChild().toULongLong(nullptr, 16), 0u) << blockedInAChild().toStdString();
}

}  // namespace
}  // namespace tacklet
