// The album screen over 1,000 photos rendered at scale 2 the way the window host renders it: frames
// per second while flinging through the grid (60 points a frame, top to bottom and again) with the
// thumbnail cache emptied first, so that thumbnails load on the shared queue and arrive on the main
// queue between frames, against the same screen standing still. Reports both rates.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "BenchHome.h"
#include "CameraStill.h"
#include "album/AlbumViewCell.h"
#include "album/AlbumViewController.h"
#include "album/CacheManager.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/ui/controls/GridView.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/host/PangoTextMeasurer.h"
#include "platform/ui/host/Renderer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPhotos = 1'000;
constexpr int kFrames = 240;
constexpr float kFlingStep = 60;

struct Screen {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<AlbumViewController> album;
    std::shared_ptr<ui::Renderer> renderer;
};

// A camera-sized photo with detail, written kPhotos times a minute apart.
void fillAlbum(const std::string& documents) {
    constexpr int width = 1600, height = 1200;
    const auto image = gradientPicture(width, height, graphics::PixelFormat::RGBA,
                                       [](int x, int y) { return (x ^ y) & 0xff; });
    const auto bytes = graphics::JpegCodec::encode(*image, 0.9f);
    fs::create_directories(documents);
    for (int i = 0; i < kPhotos; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "20260101_%06d_000.jpg", i);
        writeDatedFile(documents + "/" + name,
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), i);
    }
}

Screen& screen() {
    static Screen s = [] {
        fillAlbum(useBenchHome("grid") + "/Documents");

        ui::DeviceProfile::setCurrent(ui::DeviceProfile::phone());
        ui::PangoTextMeasurer::install();
        Screen s;
        s.window = ui::Window::create(graphics::Rect::make(0, 0, 320, 568));
        s.album = AlbumViewController::create();
        s.window->setRootViewController(s.album);
        s.window->makeKeyAndVisible();
        foundation::RunLoop::main().runUntil(
            [&] { return s.album->fileList() && !s.album->isReloadingData(); }, 60);
        foundation::RunLoop::main().runUntilIdle();
        s.renderer = ui::Renderer::create();
        return s;
    }();
    return s;
}

// One frame as the window host makes it: queued work (thumbnails arriving), layout, paint.
void frame(Screen& s) {
    foundation::RunLoop::main().runUntilIdle();
    s.window->layoutTree();
    benchmark::DoNotOptimize(s.renderer->render(*s.window, 2));
}

void report(benchmark::State& state, double seconds, int frames) {
    state.counters["fps"] = frames / seconds;
}

double run(Screen& s, bool fling) {
    const auto grid = s.album->gridView();
    const float end = std::max(0.0f, grid->contentSize().height - grid->bounds().size.height);
    float y = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
        if (fling) {
            y = y + kFlingStep > end ? 0 : y + kFlingStep;
            grid->setContentOffset({0, y});
        }
        frame(s);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GridStill(benchmark::State& state) {
    Screen& s = screen();
    s.album->gridView()->setContentOffset({0, 0});
    AlbumViewCell::operationQueue()->waitUntilAllOperationsAreFinished();
    frame(s);
    double seconds = 0;
    for (auto _ : state) seconds += run(s, false);
    report(state, seconds, kFrames * int(state.iterations()));
}
BENCHMARK(BM_GridStill)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GridFlingWhileThumbnailsLoad(benchmark::State& state) {
    Screen& s = screen();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        AlbumViewCell::operationQueue()->waitUntilAllOperationsAreFinished();
        CacheManager::defaultManager()->removeCacheSubpath(kThumbCacheSubpath);
        s.album->gridView()->setContentOffset({0, 0});
        state.ResumeTiming();
        seconds += run(s, true);
    }
    AlbumViewCell::operationQueue()->cancelAllOperations();
    AlbumViewCell::operationQueue()->waitUntilAllOperationsAreFinished();
    report(state, seconds, kFrames * int(state.iterations()));
}
BENCHMARK(BM_GridFlingWhileThumbnailsLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
