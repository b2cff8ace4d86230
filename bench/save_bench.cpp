// How long a save holds up the interface with 1,000 and with 6,553 memos (as many as the
// arrangement table holds): the background save that the program makes, against writing and
// flushing on the interface thread as the program once did.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <unistd.h>

#include <map>
#include <memory>
#include <string>

#include "core/store/data_file.h"
#include "ui/app/main_window.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_window.h"
#include "ui/platform/window_system.h"

namespace {

using namespace tacklet;

struct Desk {
    explicit Desk(int count) {
        std::vector<MemoRecord> memos;
        for (int i = 0; i < count; ++i) {
            memos.push_back(
                {static_cast<std::int16_t>(i % 900), static_cast<std::int16_t>(i % 700), 120, 50,
                 "1memo " + std::to_string(i) + " メモ\r\nsecond line " + std::string(100, 'x')});
        }
        QFile f(dir.filePath(QStringLiteral("tacklet.dat")));
        f.open(QIODevice::WriteOnly);
        std::string bytes = formatDataFile(memos);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        f.close();
        MainWindowOptions options;
        PathEnvironment below;
        below.home = dir.filePath(QStringLiteral("home")).toStdString();
        below.xdgConfigHome = dir.filePath(QStringLiteral("config")).toStdString();
        below.xdgDataHome = dir.filePath(QStringLiteral("share")).toStdString();
        options.paths = chooseFilePaths(dir.path().toStdString(), below, ::getuid());
        options.allowTray = false;
        window = std::make_unique<MainWindow>(windowSystem, settings, options);
        bool loaded = false;
        QObject::connect(&window->session(), &Session::memosLoaded, [&] { loaded = true; });
        window->start();
        while (!loaded) {
            QApplication::processEvents();
        }
    }
    QTemporaryDir dir;
    WindowSystem windowSystem;
    Settings settings;
    std::unique_ptr<MainWindow> window;
};

// Made once for each number of memos: making thousands of memos takes far longer than saving
// them.
class Desks {
  public:
    Desk& with(int count) {
        std::unique_ptr<Desk>& desk = desks_[count];
        if (!desk) {
            desk = std::make_unique<Desk>(count);
        }
        return *desk;
    }

  private:
    std::map<int, std::unique_ptr<Desk>> desks_;
};

void moveFrontMemo(Desk& desk) {
    MemoWindow* memo = desk.window->desk().memos()[0];
    memo->move(memo->pos() + QPoint(1, 0));
}

// The interface thread's part of an automatic save: the copy of every memo, handed over.
void saveInterfaceTime(benchmark::State& state, Desk& desk) {
    for (auto _ : state) {
        state.PauseTiming();
        moveFrontMemo(desk);
        state.ResumeTiming();
        desk.window->session().saveInBackground(SaveTrigger::Automatic);
        state.PauseTiming();
        desk.window->session().waitForSaves();
        state.ResumeTiming();
    }
}

// The same save written and flushed where it is asked for, as Close and the end of the session
// still do.
void saveWaitingForTheDisk(benchmark::State& state, Desk& desk) {
    for (auto _ : state) {
        state.PauseTiming();
        moveFrontMemo(desk);
        state.ResumeTiming();
        desk.window->session().saveAndWait(SaveTrigger::Session);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Desks desks;
    // A fixed number of saves: the untimed wait for the disk would otherwise set how many.
    for (int count : {1000, 6553}) {
        const std::string memos = "/memos:" + std::to_string(count);
        benchmark::RegisterBenchmark(("BM_SaveInterfaceTime" + memos).c_str(),
                                     [&desks, count](benchmark::State& state) {
                                         saveInterfaceTime(state, desks.with(count));
                                     })
            ->Iterations(100)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_SaveWaitingForTheDisk" + memos).c_str(),
                                     [&desks, count](benchmark::State& state) {
                                         saveWaitingForTheDisk(state, desks.with(count));
                                     })
            ->Iterations(100)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
