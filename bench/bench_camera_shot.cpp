// Shot to file: an 8-megapixel still through a lookup lens with crop, blur and vignette on, then
// written to the album as the camera screen stores a shot (JPEG at 0.95, atomic write), against the
// bare GL passes that chain needs (each stage alone at the size it gets in the chain) plus a bare JPEG
// encode of the filtered picture, in the same run. The two sides alternate so that the load of a
// shared machine falls on both alike; the ratio of their medians is printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "CameraStill.h"
#include "GlStage.h"
#include "LensFeed.h"
#include "PairedRatio.h"
#include "album/AlbumManager.h"
#include "imaging/LSLookupLens.h"
#include "imaging/SquareCropFilter.h"
#include "imaging/UltraBlurFilter.h"
#include "imaging/VignetteFilter.h"
#include "platform/gpu/GlQueue.h"
#include "platform/graphics/JpegCodec.h"

namespace {

constexpr int kRounds = 5;
double lastRatio = 0;

class ShotToFile {
public:
    ShotToFile() : lens_(LSLookupLens::create()) {
        lens_->setUseCropFilter(true);
        lens_->setUseBlurFilter(true);
        lens_->setUseVignetteFilter(true);
    }
    // The filtered picture, for the sizes of the bare side.
    graphics::ImagePtr filterOnce() {
        auto filtered = lens_->newCGImageByFilteringCGImage(cameraStill(), graphics::ImageOrientation::Right);
        lens_->unloadLens();
        return filtered;
    }
    bool run() {
        // As the camera screen does after a shot: the lens is unloaded, then the picture written.
        auto filtered = filterOnce();
        if (!filtered) return false;
        bool written = false;
        AlbumManager::defaultManager()->writeImage(
            filtered, nullptr, [&](const std::string& path, const foundation::ErrorPtr& error) {
                written = !error;
                if (written) ::unlink(path.c_str());  // keep the disk from filling over many rounds
            });
        return written;
    }

private:
    std::shared_ptr<LSLookupLens> lens_;
};

// The bare work: each GL stage of the chain once, then the JPEG encode of a picture the size of the
// lens's output.
class BarePassesAndEncode {
public:
    explicit BarePassesAndEncode(const graphics::ImagePtr& filtered) : filtered_(filtered) {
        const auto cropped = benchFrame(filtered->pixelWidth(), filtered->pixelHeight());
        stages_.emplace_back("crop", SquareCropFilter::create(), cameraStill());
        stages_.emplace_back("blur", UltraBlurFilter::create(), cropped);
        stages_.emplace_back("lookup", identityLookupFilter(lookups_), cropped);
        stages_.emplace_back("vignette", VignetteFilter::create(), cropped);
    }
    void run() {
        for (auto& stage : stages_) stage.run();
        auto bytes = graphics::JpegCodec::encode(*filtered_, 0.95f);
        benchmark::DoNotOptimize(bytes.data());
    }

private:
    graphics::ImagePtr filtered_;
    std::vector<std::shared_ptr<gpu::PictureSource>> lookups_;
    std::vector<GlStage> stages_;
};

void BM_ShotToFileAgainstBare(benchmark::State& state) {
    if (!gpu::GlQueue::shared().hasContext()) {
        state.SkipWithError("no GL context");
        return;
    }
    ShotToFile shot;
    const auto filtered = shot.filterOnce();
    if (!filtered) {
        state.SkipWithError("the lens gave no picture");
        return;
    }
    BarePassesAndEncode bare(filtered);
    // Both sides draw into textures from one pool, and the bare side makes its framebuffers on its
    // first run: run it once before the shot's own warm-up, so that the paired rounds start with
    // each side's storage in place, as it is on a camera that has already taken a photo.
    bare.run();
    bool allWritten = true;
    for (auto _ : state) {
        lastRatio = pairedRatio([&] { allWritten = shot.run() && allWritten; }, [&] { bare.run(); }, kRounds);
    }
    if (!allWritten) state.SkipWithError("the album write failed");
    state.counters["ratio"] = lastRatio;
}

BENCHMARK(BM_ShotToFileAgainstBare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // The lookup images live in the source tree's resources unless the caller says otherwise; the
    // album goes into a home of its own.
    useSourceResources();
    useBenchHome("shot");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (lastRatio > 0)
        std::printf("8 MP shot to album file / (bare GL passes + JPEG encode at 0.95): %.2fx\n", lastRatio);
    return 0;
}
