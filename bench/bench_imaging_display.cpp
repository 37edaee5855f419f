// The display path: the live test-pattern camera through a lookup lens to pixels in a real window,
// frames shown per second against the rate at which the lens renders the same camera with nothing
// shown, in the same run. The two are measured in turns so that the load of a shared machine falls
// on both alike; the ratio is the figure to read (1 means every frame the lens makes reaches the
// screen).
//
// It needs a display; headless, run it under Xvfb:
//   xvfb-run -a -s "-screen 0 1024x1280x24" build/bench/bench_imaging_display
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>

#include "imaging/GPUPowerfulImageView.h"
#include "imaging/LSLookupLens.h"
#include "platform/gpu/CameraSource.h"
#include "platform/gpu/GlQueue.h"
#include "platform/media/CameraDescriptor.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/host/WindowHost.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts the frames the lens finishes, as a listener at its end: it renders nothing itself.
class FrameCounter : public gpu::FilterInput {
public:
    void newFrameReadyAtTime(gpu::FrameTime, int) override { frames_.fetch_add(1); }
    void setInputTexture(std::shared_ptr<gpu::Texture>, int) override {}
    void setInputSize(graphics::Size, int) override {}
    void setInputRotation(gpu::Rotation, int) override {}
    long frames() const { return frames_.load(); }

private:
    std::atomic<long> frames_{0};
};

void BM_LiveCameraThroughLookupToWindow(benchmark::State& state) {
    if (!gpu::GlQueue::shared().hasContext()) {
        state.SkipWithError("no GL context");
        return;
    }
    const auto profile = ui::DeviceProfile::phone();
    auto window = ui::Window::create(profile.screenBounds());
    std::string error;
    auto host = ui::WindowHost::create(window, profile, "display benchmark", &error);
    if (!host) {
        state.SkipWithError(("no window (run under xvfb-run): " + error).c_str());
        return;
    }
    window->makeKeyAndVisible();

    media::CameraSelection::setOption("test");
    auto camera = gpu::CameraSource::create();
    auto lens = LSLookupLens::create();
    lens->forcelyLoadLens();
    auto first = lens->sourceTarget();
    auto last = lens->destinationTarget();
    auto counter = std::make_shared<FrameCounter>();
    camera->addTarget(first, 0);
    last->addTarget(counter, 0);
    auto view = GPUPowerfulImageView::create(profile.screenBounds());
    view->setContentScaleFactor(profile.scale);
    view->setFrame(profile.screenBounds());
    if (camera->startCameraCapture()) {
        state.SkipWithError("the test-pattern camera did not start");
        return;
    }
    host->wait(0.5);

    constexpr double kTurn = 2.0;
    double aloneSeconds = 0, shownSeconds = 0;
    long aloneFrames = 0, renderedWhileShown = 0, shownFrames = 0;
    for (auto _ : state) {
        // The lens alone: the window is up but shows nothing that changes.
        {
            const long before = counter->frames();
            const auto t0 = Clock::now();
            host->wait(kTurn);
            aloneSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
            aloneFrames += counter->frames() - before;
        }
        // The same lens shown in the window.
        window->addSubview(view);
        last->addTarget(view, 0);
        host->wait(0.25);
        {
            const long before = counter->frames();
            const uint64_t shownBefore = host->renderer().liveFramesShown();
            const auto t0 = Clock::now();
            host->wait(kTurn);
            shownSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
            renderedWhileShown += counter->frames() - before;
            shownFrames += long(host->renderer().liveFramesShown() - shownBefore);
        }
        last->removeTarget(view);
        view->removeFromSuperview();
        host->wait(0.25);
    }
    camera->stopCameraCapture();
    camera->removeAllTargets();
    last->removeAllTargets();

    const double aloneFps = double(aloneFrames) / aloneSeconds;
    const double shownFps = double(shownFrames) / shownSeconds;
    state.counters["lens_alone_fps"] = aloneFps;
    state.counters["lens_while_shown_fps"] = double(renderedWhileShown) / shownSeconds;
    state.counters["shown_fps"] = shownFps;
    state.counters["ratio"] = shownFps / aloneFps;
}

BENCHMARK(BM_LiveCameraThroughLookupToWindow)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
