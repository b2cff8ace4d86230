// Arrange with as many memos as its table holds: the sort is quadratic, so this is the worst
// a user can meet.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/arrange/arrange_table.h"
#include "core/arrange/layout.h"
#include "core/store/settings.h"

namespace tacklet {
namespace {

enum Order { kScattered, kBottomFirst };

// A full table of memos of mixed sizes on a 1024 x 768 screen. Scattered tops repeat, as
// memos lined up before do; tops rising from front to back make the sort swap the most.
ArrangeTable fullTable(Order order) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> top(0, 700);
    std::uniform_int_distribution<int> width(40, 300);
    std::uniform_int_distribution<int> height(30, 300);
    ArrangeTable table;
    for (std::size_t i = 0; i < kArrangeTableCapacity; ++i) {
        int y = order == kScattered ? top(random) : static_cast<int>(kArrangeTableCapacity - i);
        table.append({static_cast<std::int16_t>(top(random)), static_cast<std::int16_t>(y),
                      static_cast<std::int16_t>(width(random)),
                      static_cast<std::int16_t>(height(random)), i});
    }
    return table;
}

void arrangeFullTable(benchmark::State& state) {
    const ArrangeTable table = fullTable(static_cast<Order>(state.range(0)));
    const auto mode = static_cast<ArrangeMode>(state.range(1));
    for (auto _ : state) {
        auto moves = arrangeLayout(table.entries(), mode, {1024, 768});
        benchmark::DoNotOptimize(moves.data());
    }
    const auto memos = static_cast<double>(table.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(table.size()));
    state.counters["memos"] = memos;
    state.counters["per_memo"] = benchmark::Counter(
        memos, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(arrangeFullTable)
    ->ArgNames({"bottom_first", "mode"})
    ->ArgsProduct({{kScattered, kBottomFirst},
                   {static_cast<int>(ArrangeMode::LeftTop),
                    static_cast<int>(ArrangeMode::RightTopLeftAligned),
                    static_cast<int>(ArrangeMode::RightTopRightAligned)}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tacklet
