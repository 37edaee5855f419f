// A 1280 x 720 frame through a lookup lens's full chain (crop, selective blur, vignette, lookup)
// and read back, next to the same frame through the lookup alone in the same run; the two are
// measured alternately so that the load of a shared machine falls on both alike. A second case
// takes the chain apart: each stage alone at the size it gets in the chain, waited for on the GL
// queue, against the lookup alone at 720p, so that the cost of the chain can be read stage by stage.
// A third runs the same number of 720p frames through GStreamer's GL blur and sepia effects
// (gst-launch-1.0 with the GL plugins, on a virtual display when there is none) alternately with
// our full chain, each side uploading and reading back every frame, and prints ours ÷ theirs in
// frames per second last.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "GlStage.h"
#include "LensFeed.h"
#include "imaging/GaussianBlurFilter.h"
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
    auto gaussian = GaussianBlurFilter::create();
    gaussian->setBlurSize(2.0f);
    stages.emplace_back("gaussian_part_of_blur", gaussian, cropped);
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
    for (size_t i = 1; i < stages.size(); ++i)
        if (stages[i].name().find("_part_of_") == std::string::npos) chain += stages[i].seconds;
    state.counters["lookup_720p_ms"] = baseline / n * 1000;
    for (size_t i = 1; i < stages.size(); ++i) {
        state.counters[stages[i].name() + "_ms"] = stages[i].seconds / n * 1000;
    }
    state.counters["stages_ratio"] = chain / baseline;
}

BENCHMARK(BM_Frame720_EachStageAgainstLookup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

constexpr int kPeerFrames = 60;
constexpr int kPeerRounds = 3;
double peerRatio = 0;

bool commandSucceeds(const std::string& command) {
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

// The peer's command line, or nothing when GStreamer's GL effects are not installed. Its GL runs on
// EGL with OpenGL ES 2, as ours does; without a display it gets a virtual one.
std::optional<std::string> peerCommand() {
    if (!commandSucceeds("gst-inspect-1.0 --exists gleffects") ||
        !commandSucceeds("command -v gst-launch-1.0"))
        return std::nullopt;
    std::string prefix;
    if (!std::getenv("DISPLAY")) {
        if (!commandSucceeds("command -v xvfb-run")) return std::nullopt;
        prefix = "xvfb-run -a ";
    }
    // One buffer more than we render: the first one goes through while the pipeline prerolls, before
    // the clock that gst-launch reports starts.
    return prefix + "env GST_GL_PLATFORM=egl GST_GL_API=gles2 gst-launch-1.0 videotestsrc num-buffers=" +
           std::to_string(kPeerFrames + 1) +
           " ! video/x-raw,width=1280,height=720,format=RGBA ! glupload ! gleffects effect=blur"
           " ! gleffects effect=sepia ! gldownload ! fakesink 2>&1";
}

// Seconds the peer took from playing to the end of its frames (its own report, which leaves out
// the process start, the GL set-up and the preroll), or nothing when it failed.
std::optional<double> runPeer(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::optional<double> seconds;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        unsigned hours = 0, minutes = 0;
        double rest = 0;
        if (std::sscanf(line, "Execution ended after %u:%u:%lf", &hours, &minutes, &rest) == 3)
            seconds = hours * 3600.0 + minutes * 60.0 + rest;
    }
    if (::pclose(pipe) != 0) return std::nullopt;
    return seconds;
}

void BM_Frame720_FullChainAgainstGStreamer(benchmark::State& state) {
    if (!GlQueue::shared().hasContext()) {
        state.SkipWithError("no GL context");
        return;
    }
    const auto command = peerCommand();
    if (!command) {
        state.SkipWithError("no gst-launch-1.0 with the GL plugins");
        return;
    }
    const auto frame = benchFrame(1280, 720);
    LensFeed full(lookupLens(true), gpu::PictureSource::create(frame), false);
    full.uploadEachFrame(frame);
    for (int i = 0; i < 3; ++i) full.run();
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        for (int round = 0; round < kPeerRounds; ++round) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kPeerFrames; ++i) full.run();
            ours.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            const auto peer = runPeer(*command);
            if (!peer || *peer <= 0) {
                state.SkipWithError("the GStreamer pipeline failed");
                return;
            }
            theirs.push_back(*peer);
        }
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    const double oursSeconds = ours[ours.size() / 2], theirsSeconds = theirs[theirs.size() / 2];
    state.counters["ours_fps"] = kPeerFrames / oursSeconds;
    state.counters["gstreamer_fps"] = kPeerFrames / theirsSeconds;
    peerRatio = theirsSeconds / oursSeconds;
    state.counters["ratio"] = peerRatio;
}

BENCHMARK(BM_Frame720_FullChainAgainstGStreamer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (peerRatio > 0)
        std::printf(
            "720p full lookup chain / GStreamer GL blur + sepia, in frames per second (median of %d): "
            "%.2fx\n",
            kPeerRounds, peerRatio);
    return 0;
}
