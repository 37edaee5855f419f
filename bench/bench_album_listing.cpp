// The album's listing of 10,000 photos newest first (AlbumManager::list: read the folder, stat every
// entry, keep the finished photos, sort by modification date), against `ls -t` on the same folder in
// the same run, its process start included. Reports both times and their ratio; the listing should
// stay within 1.5 times the baseline.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "BenchHome.h"
#include "album/AlbumManager.h"
#include "app/CommonFilePath.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPhotos = 10'000;

// A home whose album holds kPhotos small files named as the album names them, a minute apart and
// written in shuffled order, so that neither the names nor the folder order give the sort for free.
const std::string& documents() {
    static const std::string folder = [] {
        useBenchHome("listing");
        const std::string docs = CommonFilePath::documentDirectory();
        fs::create_directories(docs);
        for (int k = 0; k < kPhotos; ++k) {
            const int i = int((long(k) * 7919) % kPhotos);
            char name[64];
            std::snprintf(name, sizeof name, "2026%04d_%06d_000.jpg", i / 1000, i);
            writeDatedFile(docs + "/" + name, "jpeg", i);
        }
        return docs;
    }();
    return folder;
}

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_AlbumListingAgainstLsT(benchmark::State& state) {
    const std::string& folder = documents();
    const std::string command = "ls -t '" + folder + "' > /dev/null";
    double listing = 0, baseline = 0;
    size_t listed = 0;
    for (auto _ : state) {
        listing += seconds([&] {
            const auto list = AlbumManager::defaultManager()->list();
            listed = list ? list->size() : 0;
            benchmark::DoNotOptimize(list);
        });
        baseline += seconds([&] {
            if (std::system(command.c_str()) != 0) state.SkipWithError("ls -t failed");
        });
    }
    if (listed != size_t(kPhotos)) state.SkipWithError("the listing missed photos");
    const double n = double(state.iterations());
    state.counters["listing_ms"] = listing / n * 1e3;
    state.counters["ls_t_ms"] = baseline / n * 1e3;
    state.counters["ratio"] = listing / baseline;
}
BENCHMARK(BM_AlbumListingAgainstLsT)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
