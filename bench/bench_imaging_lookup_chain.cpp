// A 1280 x 720 frame through a lookup lens's full chain (crop, selective blur, vignette, lookup)
// and read back, next to the same frame through the lookup alone in the same run; the two are
// measured alternately so that the load of a shared machine falls on both alike. A second case
// takes the chain apart: each stage alone at the size it gets in the chain, waited for on the GL
// queue, against the lookup alone at 720p, so that the cost of the chain can be read stage by stage.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "GlStage.h"
#include "LensFeed.h"
#include "imaging/LSLookupLens.h"
#include "imaging/SquareCropFilter.h"
#include "imaging/UltraBlurFilter.h"
#include "imaging/VignetteFilter.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PictureSource.h"

namespace {

using gpu::GlQueue;

// The lookup lens with or without the stages before and after the lookup.
std::shared_ptr<LSLens> lookupLens(bool fullChain) {
    auto lens = LSLookupLens::create();
    lens->setUseCropFilter(fullChain);
    lens->setUseBlurFilter(fullChain);
    lens->setUseVignetteFilter(fullChain);
    return lens;
}

void BM_Frame720_FullChainAgainstLookup(benchmark::State& state) {
    if (!GlQueue::shared().hasContext()) {
        state.SkipWithError("no GL context");
        return;
    }
    const auto image = benchFrame(1280, 720);
    LensFeed lookup(lookupLens(false), gpu::PictureSource::create(image), false);
    LensFeed full(lookupLens(true), gpu::PictureSource::create(image), false);
    for (int i = 0; i < 3; ++i) {
        lookup.run();
        full.run();
    }
    using Clock = std::chrono::steady_clock;
    double lookupSeconds = 0, fullSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        lookup.run();
        const auto t1 = Clock::now();
        full.run();
        const auto t2 = Clock::now();
        lookupSeconds += std::chrono::duration<double>(t1 - t0).count();
        fullSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["lookup_fps"] = n / lookupSeconds;
    state.counters["full_chain_fps"] = n / fullSeconds;
    state.counters["ratio"] = fullSeconds / lookupSeconds;
}

BENCHMARK(BM_Frame720_FullChainAgainstLookup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_Frame720_EachStageAgainstLookup(benchmark::State& state) {
    if (!GlQueue::shared().hasContext()) {
        state.SkipWithError("no GL context");
        return;
    }
    // The square crop of a 1280 x 720 frame is 960 x 720; every stage after it works at that size.
    const auto full = benchFrame(1280, 720), cropped = benchFrame(960, 720);
    std::vector<std::shared_ptr<gpu::PictureSource>> lookups;
    std::vector<GlStage> stages;
    stages.emplace_back("lookup_720p", identityLookupFilter(lookups), full);
    stages.emplace_back("crop", SquareCropFilter::create(), full);
    stages.emplace_back("blur", UltraBlurFilter::create(), cropped);
    stages.emplace_back("lookup", identityLookupFilter(lookups), cropped);
    stages.emplace_back("vignette", VignetteFilter::create(), cropped);
    for (int i = 0; i < 3; ++i)
        for (auto& stage : stages) stage.run();
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        for (auto& stage : stages) {
            const auto t0 = Clock::now();
            stage.run();
            stage.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        }
    }
    const double n = double(state.iterations());
    const double baseline = stages.front().seconds;
    double chain = 0;
    for (size_t i = 1; i < stages.size(); ++i) chain += stages[i].seconds;
    state.counters["lookup_720p_ms"] = baseline / n * 1000;
    for (size_t i = 1; i < stages.size(); ++i) {
        state.counters[stages[i].name() + "_ms"] = stages[i].seconds / n * 1000;
    }
    state.counters["stages_ratio"] = chain / baseline;
}

BENCHMARK(BM_Frame720_EachStageAgainstLookup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
