// Shot to filtered still: an 8-megapixel camera still through a lookup lens with crop, blur and
// vignette on, the way the still camera hands it to the lens, measured next to the bare JPEG encode
// of the same picture at quality 0.95 in the same run. The ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "BenchHome.h"
#include "CameraStill.h"
#include "imaging/LSLookupLens.h"
#include "platform/gpu/GlQueue.h"
#include "platform/graphics/JpegCodec.h"

namespace {

std::map<std::string, double>& results() {
    static std::map<std::string, double> r;
    return r;
}

void record(benchmark::State& state, const std::string& name, double seconds) {
    results()[name] = seconds / double(state.iterations());
}

void BM_JpegEncodeBaseline(benchmark::State& state) {
    auto still = cameraStill();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto bytes = graphics::JpegCodec::encode(*still, 0.95f);
        benchmark::DoNotOptimize(bytes.data());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    record(state, "jpeg", total);
}

void BM_StillThroughLookupLens(benchmark::State& state) {
    if (!gpu::GlQueue::shared().hasContext()) {
        state.SkipWithError("no GL context");
        return;
    }
    auto still = cameraStill();
    auto lens = LSLookupLens::create();
    lens->setUseCropFilter(true);
    lens->setUseBlurFilter(true);
    lens->setUseVignetteFilter(true);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The still filtering leaves the chain unlinked, as after a real shot; the camera screen
        // unloads the lens after each capture, and so do we.
        auto filtered = lens->newCGImageByFilteringCGImage(still, graphics::ImageOrientation::Right);
        benchmark::DoNotOptimize(filtered.get());
        if (!filtered) state.SkipWithError("the lens gave no picture");
        filtered.reset();
        lens->unloadLens();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    record(state, "lens", total);
}

BENCHMARK(BM_JpegEncodeBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StillThroughLookupLens)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The lookup images live in the source tree's resources unless the caller says otherwise.
    useSourceResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& r = results();
    if (r.count("jpeg") && r.count("lens") && r.at("jpeg") > 0)
        std::printf("8 MP still through a lookup lens (crop, blur, vignette) / JPEG encode at 0.95: %.2fx\n",
                    r.at("lens") / r.at("jpeg"));
    return 0;
}
