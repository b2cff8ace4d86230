// How long a save holds up the interface with 1,000 memos: the background save that the
// program makes, against writing and flushing on the interface thread as the program once did.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "core/store/data_file.h"
#include "ui/app/main_window.h"
#include "ui/memo/memo_desk.h"
#include "ui/memo/memo_window.h"

namespace {

using namespace tacklet;

constexpr int kMemos = 1000;

struct Desk {
    Desk() {
        std::vector<MemoRecord> memos;
        for (int i = 0; i < kMemos; ++i) {
            memos.push_back({static_cast<std::int16_t>(i % 900), static_cast<std::int16_t>(i % 700),
                             120, 50,
                             "1memo " + std::to_string(i) + " \x83\x81\x83\x82\r\nsecond line " +
                                 std::string(100, 'x')});
        }
        QFile f(dir.filePath(QStringLiteral("tacklet.dat")));
        f.open(QIODevice::WriteOnly);
        std::string bytes = formatDataFile(memos);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        f.close();
        MainWindowOptions options;
        options.programDir = dir.path();
        options.configHome = dir.filePath(QStringLiteral("config"));
        options.dataHome = dir.filePath(QStringLiteral("share"));
        options.allowTray = false;
        window = std::make_unique<MainWindow>(state, options);
        bool loaded = false;
        QObject::connect(&window->session(), &Session::memosLoaded, [&] { loaded = true; });
        window->start();
        while (!loaded) {
            QApplication::processEvents();
        }
    }
    QTemporaryDir dir;
    TackletState state;
    std::unique_ptr<MainWindow> window;
};

// The interface thread's part of an automatic save: the copy of every memo, handed over.
void BM_SaveInterfaceTime(benchmark::State& state) {
    Desk desk;
    for (auto _ : state) {
        desk.window->desk().memos()[0]->move(desk.window->desk().memos()[0]->pos() + QPoint(1, 0));
        desk.window->session().save(SaveTrigger::Automatic);
        state.PauseTiming();
        desk.window->session().waitForSaves();
        state.ResumeTiming();
    }
    state.counters["memos"] = kMemos;
}

// The same save written and flushed where it is asked for, as Close and the end of the session
// still do.
void BM_SaveWaitingForTheDisk(benchmark::State& state) {
    Desk desk;
    for (auto _ : state) {
        desk.window->desk().memos()[0]->move(desk.window->desk().memos()[0]->pos() + QPoint(1, 0));
        desk.window->session().save(SaveTrigger::Session);
    }
    state.counters["memos"] = kMemos;
}

BENCHMARK(BM_SaveInterfaceTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWaitingForTheDisk)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
