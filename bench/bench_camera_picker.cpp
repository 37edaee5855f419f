// Opening the lens picker: from the request to show it to the first page's four previews each
// showing a rendered frame of the live test-pattern camera (1280x960), the previews built anew each
// time as on a first opening. Against it, in the same run: four lens renders of one camera frame
// back to back, chains already built, at the size the previews render it. The ratio is the cost of making
// the views and chains and of the hand-offs between threads on top of rendering.
//
//   build/bench/bench_camera_picker
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchHome.h"
#include "camera/LensesView.h"
#include "camera/LensesViewController.h"
#include "imaging/GPUPowerfulImageStillCamera.h"
#include "imaging/GPUPowerfulImageView.h"
#include "imaging/LSLens.h"
#include "imaging/LSLensCenter.h"
#include "imaging/SourceManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gpu/FilterView.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PictureSource.h"
#include "platform/media/CameraDescriptor.h"
#include "platform/ui/core/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

class Presenter : public LensesViewControllerDelegate {
public:
    std::shared_ptr<LSLens> lensesViewControllerSelectedLens(LensesViewController&) override {
        return LSLensCenter::defaultCenter()->lensAtIndex(0);
    }
    void lensesViewController(LensesViewController&, const std::shared_ptr<LSLens>&) override {}
    void lensesViewControllerDidCanceled(LensesViewController&) override {}
};

void useBenchEnvironment() {
    useBenchHome("picker");
    useSourceResources();
    ::setenv("TWINKLENOOK_MOTION", "simulated", 1);
}

// Four renders of `frame`, one through each lens, each to a view of the previews' pixel size.
double fourRenders(const std::vector<std::shared_ptr<LSLens>>& lenses, const graphics::ImagePtr& frame,
                   graphics::Size pixels) {
    auto source = gpu::PictureSource::create(frame);
    std::vector<std::shared_ptr<gpu::FilterView>> views;
    for (const auto& lens : lenses) {
        lens->forceProcessingAtSize(pixels);
        views.push_back(gpu::FilterView::create(pixels));
        lens->destinationTarget()->addTarget(views.back(), 0);
    }
    const auto start = Clock::now();
    for (const auto& lens : lenses) {
        source->addTarget(lens->sourceTarget(), 0);
        source->synchronizedProcessImage();
        source->removeTarget(lens->sourceTarget());
    }
    return seconds(Clock::now() - start);
}

void BM_OpenPickerToFirstPageLive(benchmark::State& state) {
    useBenchEnvironment();
    if (!gpu::GlQueue::shared().hasContext()) {
        state.SkipWithError("no GL context");
        return;
    }
    media::CameraSelection::setOption("test");
    auto& loop = foundation::RunLoop::main();
    const auto manager = SourceManager::defaultManager();
    manager->setSourceModeToCamera();
    const auto camera = manager->stillCamera();
    // The camera screen has the camera running when the user asks for the picker.
    if (camera->startCameraCapture()) {
        state.SkipWithError("the test-pattern camera did not start");
        return;
    }
    auto raw = gpu::FilterView::create({1280, 960});
    camera->addTarget(raw, 0);
    loop.runUntil([&] { return raw->latestFrame() != nullptr; });
    const auto frame = raw->latestFrame();
    camera->removeTarget(raw);

    auto window = ui::Window::create(graphics::Rect::make(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto root = ui::ViewController::create();
    window->setRootViewController(root);
    loop.runUntilIdle();

    // The lens in use is the first of the catalogue, so the picker opens at the first page.
    const auto presenter = std::make_shared<Presenter>();
    std::vector<std::shared_ptr<LSLens>> twins;
    for (std::size_t i = 0; i < 4; ++i) {
        twins.push_back(LSLensCenter::defaultCenter()->lensAtIndex(i)->duplicate());
        twins.back()->forcelyLoadLens();
    }

    double openSeconds = 0, renderSeconds = 0;
    long opens = 0;
    for (auto _ : state) {
        auto picker = LensesViewController::create();
        picker->setDelegate(presenter);
        const auto start = Clock::now();
        root->presentViewController(picker, false);
        const bool shown = loop.runUntil(
            [&] {
                const auto grid = picker->lensesView();
                if (!grid || !grid->isLensViewsLoaded()) return false;
                for (std::size_t i = 0; i < 4; ++i) {
                    const auto preview = grid->lenses()[i]->previewView();
                    if (!preview || preview->frameSerial() == 0) return false;
                }
                return true;
            },
            30);
        openSeconds += seconds(Clock::now() - start);
        // The previews render the 4:3 frame at its own shape within their pixels.
        const auto box = picker->lensesView()->previewPixelSize();
        const float fit =
            std::min(box.width / float(frame->pixelWidth()), box.height / float(frame->pixelHeight()));
        const graphics::Size pixels{std::round(float(frame->pixelWidth()) * fit),
                                    std::round(float(frame->pixelHeight()) * fit)};
        if (!shown) {
            state.SkipWithError("the first page never showed the camera");
            return;
        }
        // Tear-down is not measured: the picker is let go, every preview with it, and the next
        // opening builds them all again.
        state.PauseTiming();
        root->dismissViewController(false);
        loop.runUntil(
            [&] { return picker->progressHud() == nullptr || !picker->progressHud()->isRunningTask(); });
        picker.reset();
        loop.runUntilIdle();
        camera->startCameraCapture();
        renderSeconds += fourRenders(twins, frame, pixels);
        state.ResumeTiming();
        ++opens;
    }
    camera->stopCameraCapture();
    if (opens > 0) {
        state.counters["open_ms"] = 1000 * openSeconds / double(opens);
        state.counters["four_renders_ms"] = 1000 * renderSeconds / double(opens);
        state.counters["ratio"] = renderSeconds > 0 ? openSeconds / renderSeconds : 0;
    }
}
BENCHMARK(BM_OpenPickerToFirstPageLive)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
