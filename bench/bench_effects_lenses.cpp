// One 1280 x 720 frame through each effect lens and read back, against the bare lookup lens in the
// same run: the lenses and the lookup are measured in turn within each iteration, so the load of a
// shared machine falls on all alike. Reports each lens's frames per second and its time as a ratio
// to the lookup's, then lists the five slowest. A second case takes the lenses that cost most
// (toon, quil, adaptive threshold) frame by frame against the lookup and compares medians, which
// a burst of load elsewhere moves less than sums; a third times each pass of theirs alone, waited
// for on the GL queue, against the lookup filter alone.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GlStage.h"
#include "LensFeed.h"
#include "PairedRatio.h"
#include "effects/BlackAndWhiteFilter.h"
#include "effects/EffectLensLibrary.h"
#include "effects/FaceInHoleFilter.h"
#include "effects/LSAdaptiveThresholdLens.h"
#include "effects/LSQuilLens.h"
#include "effects/LSToonLens.h"
#include "imaging/LSLookupLens.h"
#include "platform/gpu/AdaptiveThresholdFilter.h"
#include "platform/gpu/FastBlurFilter.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PictureSource.h"
#include "platform/gpu/SmoothToonFilter.h"

namespace {

using gpu::GlQueue;

// One effect lens's outcome from the first case: frames per second over the timed iterations and
// its summed time divided by the lookup's.
struct Result {
    std::string name;
    double fps = 0;
    double ratio = 0;
};
// Filled by the first case and read by main after all runs; it is cleared at the start of each
// fill, so only the last run's results are printed.
std::vector<Result> lastResults;

// Every lens and the lookup share one picture source, and each iteration runs each feed exactly
// once. So with n iterations, n divided by a feed's summed seconds is its frame rate. For example,
// 100 iterations with the lookup at 0.5 s gives 200 fps, and a lens at 1.5 s gives about 66.7 fps
// and a ratio of 3.0.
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
        // Feeds that are not usable are dropped here, so they show up neither in the counters nor
        // in the printed list.
        if (feed.usable()) lenses.push_back(std::move(feed));
    }
    // Two untimed rounds of every feed, so the sums start only after each one has already run
    // twice.
    for (int i = 0; i < 2; ++i) {
        lookup.run();
        for (auto& feed : lenses) feed.run();
    }
    // Adds to the seconds kept on the feed itself, which the counters below read.
    auto timed = [](LensFeed& feed) { feed.seconds += secondsTaken([&] { feed.run(); }); };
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

// One entry for the second and third cases, where milliseconds is the median sample times 1000 and
// ratio is that median over the lookup's median.
struct Median {
    std::string name;
    double milliseconds = 0;
    double ratio = 0;
};
// slowLenses is filled by the second case and slowPasses by the third; main prints whichever is
// not empty.
std::vector<Median> slowLenses, slowPasses;

// Index 0 is the lookup lens and is the baseline, so the summary loop starts at 1. For example, a
// lookup median of 2 ms and a toon median of 9 ms give 9 ms and a ratio of 4.5.
void BM_Frame720_SlowLensesAgainstLookup(benchmark::State& state) {
    if (!GlQueue::shared().hasContext()) {
        state.SkipWithError("no GL context");
        return;
    }
    const auto picture = gpu::PictureSource::create(benchFrame(1280, 720));
    std::vector<LensFeed> feeds;
    feeds.emplace_back(LSLookupLens::create(), picture, true);
    feeds.emplace_back(LSToonLens::create(), picture, true);
    feeds.emplace_back(LSQuilLens::create(), picture, true);
    feeds.emplace_back(LSAdaptiveThresholdLens::create(), picture, true);
    std::vector<std::vector<double>> times(feeds.size());
    for (int i = 0; i < 2; ++i)
        for (auto& feed : feeds) feed.run();
    for (auto _ : state) {
        // Each iteration adds one sample per feed, always in the same order, so every times[i]
        // ends with as many samples as there were iterations.
        for (size_t i = 0; i < feeds.size(); ++i) times[i].push_back(secondsTaken([&] { feeds[i].run(); }));
    }
    const double lookup = median(times[0]);
    slowLenses.clear();
    for (size_t i = 1; i < feeds.size(); ++i) {
        slowLenses.push_back({feeds[i].name(), median(times[i]) * 1000, median(times[i]) / lookup});
        state.counters[feeds[i].name() + "_ratio"] = median(times[i]) / lookup;
    }
}

BENCHMARK(BM_Frame720_SlowLensesAgainstLookup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

// The face-in-hole pass as the quil lens runs it: the poster at input 0, the printed face at 1.
class FaceInHoleStage {
public:
    // The poster is pushed into input 0 once, here. Each run then only feeds the face texture at
    // input 1.
    explicit FaceInHoleStage(const graphics::ImagePtr& face)
        : filter_(FaceInHoleFilter::create()),
          poster_(gpu::PictureSource::create(benchFrame(480, 640), true)),
          face_(gpu::PictureSource::create(face)) {
        poster_->addTarget(filter_, 0);
        poster_->synchronizedProcessImage();
    }
    void run() {
        GlQueue::shared().runSync([&] {
            filter_->setInputSize(face_->outputImageSize(), 1);
            filter_->setInputTexture(face_->outputTexture(), 1);
            // The frame time moves on by 1/30 s at each call. glFinish makes runSync return only
            // once the GPU has done the pass, so the measured time includes it.
            filter_->newFrameReadyAtTime(gpu::FrameTime::at(time_ += 1.0 / 30), 1);
            glFinish();
        });
    }

private:
    std::shared_ptr<FaceInHoleFilter> filter_;
    std::shared_ptr<gpu::PictureSource> poster_, face_;
    double time_ = 0;
};

// Pass 0 is the lookup filter alone, and it is the baseline. It is also kept in the printed list,
// where its ratio comes out as 1.
void BM_Frame720_SlowLensPassesAgainstLookup(benchmark::State& state) {
    if (!GlQueue::shared().hasContext()) {
        state.SkipWithError("no GL context");
        return;
    }
    const auto full = benchFrame(1280, 720);
    std::vector<std::shared_ptr<gpu::PictureSource>> keep;
    std::vector<std::pair<std::string, std::function<void()>>> passes;
    // The GlStage is held by the callable's capture, so it lives as long as passes does.
    auto stage = [&](std::string name, std::shared_ptr<gpu::Filter> filter) {
        auto glStage = std::make_shared<GlStage>(name, std::move(filter), full);
        passes.emplace_back(std::move(name), [glStage] { glStage->run(); });
    };
    stage("lookup", identityLookupFilter(keep));
    // The toon lens's blur and outline stages, each alone.
    auto toon = gpu::SmoothToonFilter::create();
    toon->setBlurSize(0.75f);
    // The toon filter's first stage is cut off from the stages after it, so that timing it runs
    // the blur alone.
    auto toonBlur = toon->filters().front();
    toonBlur->removeAllTargets();
    stage("toon: blur", toonBlur);
    stage("toon: outlines", toon->filters().back());
    stage("quil: blur", gpu::FastBlurFilter::create());
    stage("quil: print", BlackAndWhiteFilter::create());
    // The whole 1280x720 frame is the printed face at input 1.
    auto faceInHole = std::make_shared<FaceInHoleStage>(full);
    passes.emplace_back("quil: face in hole", [faceInHole] { faceInHole->run(); });
    auto threshold = gpu::AdaptiveThresholdFilter::create();
    threshold->setBlurSize(2.0f);
    stage("adaptive threshold", threshold);
    std::vector<std::vector<double>> times(passes.size());
    for (int i = 0; i < 2; ++i)
        for (auto& pass : passes) pass.second();
    for (auto _ : state) {
        // Each iteration times every pass once, in list order.
        for (size_t i = 0; i < passes.size(); ++i) times[i].push_back(secondsTaken(passes[i].second));
    }
    const double lookup = median(times[0]);
    slowPasses.clear();
    for (size_t i = 0; i < passes.size(); ++i)
        slowPasses.push_back({passes[i].first, median(times[i]) * 1000, median(times[i]) / lookup});
}

BENCHMARK(BM_Frame720_SlowLensPassesAgainstLookup)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Arguments the benchmark library does not recognise end the program with status 1 before
    // anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A copy sorted by ratio, slowest first, so that the top five can be printed.
    auto results = lastResults;
    std::sort(results.begin(), results.end(),
              [](const Result& a, const Result& b) { return a.ratio > b.ratio; });
    if (!slowPasses.empty()) {
        std::printf(
            "\nPasses of the slowest lenses alone at 1280x720 (median, against the lookup filter alone):\n");
        for (const auto& pass : slowPasses)
            std::printf("  %-24s %7.2f ms  %5.2f x lookup\n", pass.name.c_str(), pass.milliseconds,
                        pass.ratio);
    }
    if (!slowLenses.empty()) {
        std::printf("\nThe slowest lenses frame by frame (median, against the lookup lens):\n");
        for (const auto& lens : slowLenses)
            std::printf("  %-24s %7.2f ms  %5.2f x lookup\n", lens.name.c_str(), lens.milliseconds,
                        lens.ratio);
    }
    // Without first-case results the top-five list is skipped, but the other two sections above
    // have already printed.
    if (results.empty()) return 0;
    std::printf("\nThe five slowest effect lenses at 1280x720 (time against the bare lookup lens):\n");
    // Prints fewer than five lines when fewer lenses were usable.
    for (size_t i = 0; i < std::min<size_t>(5, results.size()); ++i) {
        std::printf("  %-24s %8.1f fps  %5.2f x lookup\n", results[i].name.c_str(), results[i].fps,
                    results[i].ratio);
    }
    return 0;
}
