// The data file's reader and writer against the floor of moving the same bytes with one
// buffered call each. Both run in this one binary, side by side.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/store/data_file.h"
#include "core/store/safe_file.h"
#include "core/store/text_scan.h"

namespace {

using tacklet::MemoRecord;

constexpr int kRecords = 6553;

// 6,553 memos, each with a 256-byte text of five lines mixing Japanese and ASCII.
std::vector<MemoRecord> fullSet() {
    std::vector<MemoRecord> memos;
    memos.reserve(kRecords);
    const std::string line = "Memo メモ with a line of some forty-odd bytes.";
    for (int i = 0; i < kRecords; ++i) {
        std::string text = "1";
        for (int l = 0; l < 5; ++l) {
            text += line + (l < 4 ? "\r\n" : "");
        }
        // 250 bytes in code page 932, where each "メモ" takes 4 bytes, not UTF-8's 6.
        text.resize(1 + 250 + 5 * 2, '.');
        text += std::to_string(100000 + i).substr(0, 6);
        memos.push_back({static_cast<std::int16_t>(i % 1000), static_cast<std::int16_t>(i % 700),
                         static_cast<std::int16_t>(120 + i % 50), 60, text});
    }
    return memos;
}

struct Scratch {
    Scratch() {
        char pattern[] = "/tmp/tacklet-bench-XXXXXX";
        dir = std::string(::mkdtemp(pattern)) + "/";
        memos = fullSet();
        bytes = tacklet::formatDataFile(memos);
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
    std::string dir;
    std::vector<MemoRecord> memos;
    std::string bytes;
};

void writeRaw(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string readRaw(const std::string& path, std::size_t size) {
    std::string bytes(size, '\0');
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(n);
    return bytes;
}

void report(benchmark::State& state, std::size_t bytes) {
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

void BM_FloorWrite(benchmark::State& state) {
    Scratch s;
    for (auto _ : state) {
        writeRaw(s.dir + "floor.dat", s.bytes);
    }
    report(state, s.bytes.size());
}

void BM_DataFileWrite(benchmark::State& state) {
    Scratch s;
    for (auto _ : state) {
        writeRaw(s.dir + "tacklet.dat", tacklet::formatDataFile(s.memos));
    }
    report(state, s.bytes.size());
}

void BM_FloorRead(benchmark::State& state) {
    Scratch s;
    writeRaw(s.dir + "floor.dat", s.bytes);
    for (auto _ : state) {
        benchmark::DoNotOptimize(readRaw(s.dir + "floor.dat", s.bytes.size()));
    }
    report(state, s.bytes.size());
}

void BM_DataFileRead(benchmark::State& state) {
    Scratch s;
    writeRaw(s.dir + "tacklet.dat", s.bytes);
    for (auto _ : state) {
        std::string bytes;
        tacklet::readWholeFile(s.dir + "tacklet.dat", bytes);
        auto contents = tacklet::readDataFile(std::move(bytes));
        if (contents.records.size() != kRecords) {
            state.SkipWithError("the file did not read back whole");
        }
        benchmark::DoNotOptimize(contents);
    }
    report(state, s.bytes.size());
}

// For the record: a save as the program makes it, flushed to disk and put in place.
void BM_SafeSave(benchmark::State& state) {
    Scratch s;
    for (auto _ : state) {
        tacklet::writeFileSafely({s.dir, "tacklet.dat", ""}, tacklet::formatDataFile(s.memos));
    }
    report(state, s.bytes.size());
}

// Finding where every text stops, as the reader does, each way on its own: what looking at many
// bytes at once saves.
void textStops(benchmark::State& state, const char* (*find)(const char*, const char*),
               bool available) {
    if (!available) {
        state.SkipWithError("this processor does not have it");
        return;
    }
    Scratch s;
    const tacklet::DataFileView view = tacklet::readDataFile(s.bytes);
    const char* const end = view.bytes.data() + view.bytes.size();
    for (auto _ : state) {
        for (const tacklet::StoredRecord& record : view.records) {
            benchmark::DoNotOptimize(find(view.bytes.data() + record.textStart, end));
        }
    }
    report(state, s.bytes.size());
}

BENCHMARK_CAPTURE(textStops, bytes, tacklet::textStopByBytes, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(textStops, by16, tacklet::textStopBy16, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(textStops, by32, tacklet::textStopBy32, tacklet::hasAvx2())
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DataFileWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DataFileRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SafeSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
