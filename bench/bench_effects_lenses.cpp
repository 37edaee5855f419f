// One 1280 x 720 frame through each effect lens and read back, against the bare lookup lens in the
// same run: the lenses and the lookup are measured in turn within each iteration, so the load of a
// shared machine falls on all alike. Reports each lens's frames per second and its time as a ratio
// to the lookup's, then lists the five slowest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "LensFeed.h"
#include "effects/EffectLensLibrary.h"
#include "imaging/LSLookupLens.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PictureSource.h"

namespace {

using gpu::GlQueue;

struct Result {
    std::string name;
    double fps = 0;
    double ratio = 0;
};
std::vector<Result> lastResults;

void BM_Frame720_EachEffectLensAgainstLookup(benchmark::State& state) {
    if (!GlQueue::shared().hasContext()) {
        state.SkipWithError("no GL context");
        return;
    }
    const auto picture = gpu::PictureSource::create(benchFrame(1280, 720));
    LensFeed lookup(LSLookupLens::create(), picture, true);
    std::vector<LensFeed> lenses;
    for (auto& lens : makeEffectLibraryLenses()) {
        LensFeed feed(std::move(lens), picture, true);
        if (feed.usable()) lenses.push_back(std::move(feed));
    }
    for (int i = 0; i < 2; ++i) {
        lookup.run();
        for (auto& feed : lenses) feed.run();
    }
    using Clock = std::chrono::steady_clock;
    auto timed = [](LensFeed& feed) {
        const auto t0 = Clock::now();
        feed.run();
        feed.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    };
    for (auto _ : state) {
        timed(lookup);
        for (auto& feed : lenses) timed(feed);
    }
    const double n = double(state.iterations());
    state.counters["lookup_fps"] = n / lookup.seconds;
    lastResults.clear();
    for (const auto& feed : lenses) {
        lastResults.push_back({feed.name(), n / feed.seconds, feed.seconds / lookup.seconds});
        state.counters[feed.name() + "_fps"] = n / feed.seconds;
        state.counters[feed.name() + "_ratio"] = feed.seconds / lookup.seconds;
    }
}

BENCHMARK(BM_Frame720_EachEffectLensAgainstLookup)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto results = lastResults;
    std::sort(results.begin(), results.end(),
              [](const Result& a, const Result& b) { return a.ratio > b.ratio; });
    std::printf("\nThe five slowest effect lenses at 1280x720 (time against the bare lookup lens):\n");
    for (size_t i = 0; i < std::min<size_t>(5, results.size()); ++i) {
        std::printf("  %-24s %8.1f fps  %5.2f x lookup\n", results[i].name.c_str(), results[i].fps,
                    results[i].ratio);
    }
    return 0;
}
