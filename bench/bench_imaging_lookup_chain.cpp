// A 1280 x 720 frame through a lookup lens's full chain (crop, selective blur, vignette, lookup)
// and read back, next to the same frame through the lookup alone in the same run; the two are
// measured alternately so that the load of a shared machine falls on both alike.
#include <benchmark/benchmark.h>

#include <chrono>

#include "imaging/LSLookupLens.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PictureSource.h"

namespace {

using gpu::GlQueue;

graphics::ImagePtr frame(int w, int h) {
    auto image = graphics::Image::create(w, h, graphics::PixelFormat::RGBA);
    uint8_t* p = image->mutablePixels();
    for (size_t i = 0; i < size_t(w) * h * 4; ++i) p[i] = uint8_t(i * 7 + i / 4096);
    return image;
}

// One lens fed by the frame as the camera would feed it: its texture at index 0, frame after frame.
class Feed {
public:
    Feed(const graphics::ImagePtr& image, bool fullChain) : lens_(LSLookupLens::create()) {
        lens_->setUseCropFilter(fullChain);
        lens_->setUseBlurFilter(fullChain);
        lens_->setUseVignetteFilter(fullChain);
        picture_ = gpu::PictureSource::create(image);
        first_ = lens_->sourceTarget();
        last_ = lens_->destinationTarget();
        last_->prepareForImageCapture();
        lens_->processImage();
    }
    void run() {
        GlQueue::shared().runSync([&] {
            first_->setInputSize(picture_->outputImageSize(), 0);
            first_->setInputTexture(picture_->outputTexture(), 0);
            first_->newFrameReadyAtTime(gpu::FrameTime::at(time_ += 1.0 / 30), 0);
        });
        auto image = last_->newImageFromCurrentlyProcessedOutput();
        benchmark::DoNotOptimize(image->pixels());
    }

private:
    std::shared_ptr<LSLookupLens> lens_;
    std::shared_ptr<gpu::PictureSource> picture_;
    std::shared_ptr<gpu::FilterInput> first_;
    std::shared_ptr<gpu::FilterOutput> last_;
    double time_ = 0;
};

void BM_Frame720_FullChainAgainstLookup(benchmark::State& state) {
    if (!GlQueue::shared().hasContext()) {
        state.SkipWithError("no GL context");
        return;
    }
    const auto image = frame(1280, 720);
    Feed lookup(image, false), full(image, true);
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

}  // namespace

BENCHMARK_MAIN();
