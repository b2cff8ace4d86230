// Monitors that come and go: a memo stored on a monitor that is not there is shown wholly on
// one that is, the nearest, while its stored place stays, so that it goes back there once its
// monitor returns, also while the program runs.
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <ostream>

#include "core/memo/reload_plan.h"
#include "harness.h"

namespace tacklet::e2e {
namespace {

struct Manager {
    const char* name;
    WindowManager manager;
};

void PrintTo(const Manager& m, std::ostream* out) {
    *out << m.name;
}

// Two monitors side by side on one 3840 x 1080 screen.
const QSize kScreen(3840, 1080);
const QRect kLeft(0, 0, 1920, 1080);
const QRect kRight(1920, 0, 1920, 1080);

const std::vector<MemoRecord> kStored{
    {300, 300, 160, 60, "1home"},
    {2500, 300, 160, 60, "2right"},
    {5000, 5000, 120, 40, "3far"},
};

QRect rectOf(const MemoRecord& r) {
    return {r.left, r.top, r.width, r.height};
}

class MonitorsE2e : public ::testing::TestWithParam<Manager> {
  protected:
    MonitorsE2e() : x(GetParam().manager, false, kScreen) {}

    void SetUp() override { ASSERT_TRUE(x.ok()) << x.error().toStdString(); }

    // With its placement log on: it says when the window manager is done placing each memo.
    void start() {
        install.writeFile(install.dataFile(), formatDataFile(kStored));
        QProcessEnvironment env = install.environment(x);
        env.insert(QStringLiteral("QT_LOGGING_RULES"),
                   QStringLiteral("tacklet.placement.debug=true"));
        ASSERT_TRUE(program.start(env));
        for (const MemoRecord& r : kStored) {
            const std::string title = r.text.substr(1);
            auto found = x.waitForWindow(QStringLiteral("^%1$").arg(QString::fromStdString(title)));
            ASSERT_TRUE(found) << title;
            memos[title] = *found;
        }
    }

    // Until the memo has been placed `times` times since the start, as the program says.
    bool settled(const std::string& title, int times) {
        const QString line =
            QStringLiteral("memo 0x%1 settled").arg(memos.at(title).toULongLong(), 0, 16);
        return waitUntil([&] {
            log += program.errorOutputSoFar();
            return log.count(line) >= times;
        });
    }

    bool within(const std::string& title, QRect monitor) const {
        return monitor.contains(x.geometry(memos.at(title)));
    }

    QString where(const std::string& title) const {
        const QRect g = x.geometry(memos.at(title));
        return QStringLiteral("%1 at %2,%3")
            .arg(QString::fromStdString(title))
            .arg(g.x())
            .arg(g.y());
    }

    void expectStoredAsThey(const char* when) {
        CommandResult saved =
            runToTheEnd(install.path(QStringLiteral("tacklet")), {QStringLiteral("--save")},
                        install.environment(x), install.dir());
        ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
        EXPECT_TRUE(sameMemos(parseDataFile(install.readFile(install.dataFile())).records, kStored))
            << when;
    }

    XSession x;
    TackletInstall install;
    TackletProcess program{x, install};
    std::map<std::string, QString> memos;  // by title
    QString log;                           // the program's, so far
};

TEST_P(MonitorsE2e, AMemoStoredOnAMonitorThatIsNotThereIsShownOnOneThatIs) {
    // Only the left monitor: the screen's right half shows nowhere.
    ASSERT_TRUE(x.setMonitors({kLeft}));
    ASSERT_NO_FATAL_FAILURE(start());
    for (const char* title : {"home", "right", "far"}) {
        EXPECT_TRUE(waitUntil([&] { return within(title, kLeft); })) << where(title).toStdString();
    }
    EXPECT_EQ(x.geometry(memos["home"]), rectOf(kStored[0]));
    EXPECT_EQ(x.geometry(memos["right"]).size(), rectOf(kStored[1]).size());
    expectStoredAsThey("");
}

TEST_P(MonitorsE2e, AMemoGoesBackToItsMonitorWhenItReturns) {
    ASSERT_TRUE(x.setMonitors({kLeft, kRight}));
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitUntil([&] { return x.geometry(memos["right"]) == rectOf(kStored[1]); }))
        << where("right").toStdString();
    ASSERT_TRUE(settled("right", 1));
    // The right monitor goes while the program runs; the window manager moves what was on it.
    ASSERT_TRUE(x.removeMonitor(1));
    EXPECT_TRUE(waitUntil([&] { return within("right", kLeft); })) << where("right").toStdString();
    ASSERT_TRUE(settled("right", 2));
    EXPECT_TRUE(within("right", kLeft)) << where("right").toStdString();
    EXPECT_EQ(x.geometry(memos["home"]), rectOf(kStored[0]));
    expectStoredAsThey(", the right monitor gone");
    // And comes back.
    ASSERT_TRUE(x.addMonitor(1, kRight));
    EXPECT_TRUE(waitUntil([&] { return x.geometry(memos["right"]) == rectOf(kStored[1]); }))
        << where("right").toStdString();
    expectStoredAsThey(", the right monitor back");
    program.signal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_TRUE(sameMemos(parseDataFile(install.readFile(install.dataFile())).records, kStored));
}

INSTANTIATE_TEST_SUITE_P(Managers, MonitorsE2e,
                         ::testing::Values(Manager{"Openbox", WindowManager::Openbox},
                                           Manager{"Icewm", WindowManager::Icewm},
                                           Manager{"Xfwm4", WindowManager::Xfwm4},
                                           Manager{"Kwin", WindowManager::Kwin},
                                           Manager{"Marco", WindowManager::Marco},
                                           Manager{"I3", WindowManager::I3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tacklet::e2e
