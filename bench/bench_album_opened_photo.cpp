// The oldest of eight 100-megapixel photos (progressive, full colour, quality 97), opened in the viewer
// while the album grid loads their thumbnails (AlbumCellLoadOperation on the grid's queue, newest first):
// the time until the viewer shows it, against the time when it is opened alone. The grid's decodes that
// have started go on; the viewer's starts before the thumbnail decodes still waiting. Each side runs in a
// child process of its own, started from the same state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "BenchHome.h"
#include "InChild.h"
#include "album/AlbumCellLoadOperation.h"
#include "album/AlbumQuickView.h"
#include "album/AlbumQuickViewController.h"
#include "album/AlbumViewCell.h"
#include "album/CacheManager.h"
#include "app/CommonFilePath.h"
#include "app/CommonInfo.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/DecodeMemoryBudget.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/core/Window.h"
#include "tests/platform/graphics/EncodedJpeg.h"

namespace {

constexpr int kPhotos = 8;
constexpr int kSide = 10'000;

// Smooth shapes, fine texture and sensor noise: nearly every block keeps coefficients in every scan.
std::array<uint8_t, 4> photoPixel(int x, int y) {
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13, h *= 0x5bd1e995u, h ^= h >> 15;
    const int noise = int(h & 15) - 8;
    const double across = double(x) / kSide, down = double(y) / kSide;
    const double base = 128 + 90 * std::sin(across * 7) * std::cos(down * 5);
    const double texture = 20 * std::sin(x * 0.21) * std::sin(y * 0.17 + across * 30);
    const auto clamp = [](double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); };
    return {clamp(base + texture + noise), clamp(base * 0.8 + 30 + noise),
            clamp(255 - base + texture / 2 + noise), 0};
}

// The album's file names, newest first, as the grid lists them.
std::vector<std::string> makeAlbum() {
    useBenchHome("opened-photo");
    useSourceResources();
    const std::string documents = CommonFilePath::documentDirectory();
    std::vector<std::string> names;
    for (int i = kPhotos - 1; i >= 0; --i)
        names.push_back("20240301_1000" + std::to_string(10 + i) + "_000.jpg");
    // One photo under eight names, made in a child: its encoder's gigabyte stays out of this process.
    inChild<double>([&] {
        const auto bytes = graphics::testing::EncodedJpeg{.width = kSide,
                                                          .height = kSide,
                                                          .sampling = {1, 1},
                                                          .progressive = true,
                                                          .quality = 97,
                                                          .pixel = photoPixel}
                               .bytes();
        for (size_t i = 0; i < names.size(); ++i)
            writeDatedFile(documents + "/" + names[i],
                           std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                           long(names.size() - i));
        return 0.0;
    });
    return names;
}

// Seconds from opening the oldest photo in the viewer until it shows, in a child; with the grid loading
// the thumbnails of all of them first, opened once a thumbnail decode is under way and others wait.
double secondsToShowOldest(const std::vector<std::string>& names, bool whileGridLoads) {
    return inChild<double>([&] {
        CacheManager::defaultManager()->removeCacheSubpath(kThumbCacheSubpath);
        CacheManager::defaultManager()->removeCacheSubpath(kPreviewCacheSubpath);
        ui::DeviceProfile::setCurrent(ui::DeviceProfile::phone());
        auto window = ui::Window::create(graphics::Rect::make(0, 0, 320, 568));
        auto root = ui::ViewController::create();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        foundation::RunLoop::main().runUntilIdle();

        std::vector<std::shared_ptr<const std::string>> paths;
        auto queue = AlbumViewCell::operationQueue();
        if (whileGridLoads) {
            for (const auto& name : names) {
                paths.push_back(std::make_shared<const std::string>(name));
                queue->addOperation(AlbumCellLoadOperation::create({}, paths.back()));
            }
            const auto& budget = graphics::DecodeMemoryBudget::shared();
            foundation::RunLoop::main().runUntil(
                [&] { return budget.heldBytes() > 0 && budget.waitingDecodes() > 0; }, 600);
        }
        const auto start = std::chrono::steady_clock::now();
        auto screen = AlbumQuickViewController::create();
        screen->setImageFullPath(CommonFilePath::documentDirectory() + "/" + names.back());
        root->presentViewController(screen, false);
        const bool shown = foundation::RunLoop::main().runUntil(
            [&] { return screen->quickView() && screen->quickView()->imageView()->image() != nullptr; }, 600);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        queue->cancelAllOperations();
        queue->waitUntilAllOperationsAreFinished();
        return shown ? seconds : -1.0;
    });
}

void BM_OldestPhotoOpenedWhileTheGridLoads(benchmark::State& state) {
    static const auto names = makeAlbum();
    AlbumCellLoadOperation::setResizeBounds({120, 120});
    CommonInfo::setDeviceScreenProvider([] { return CommonInfo::DeviceScreen{}; });  // scale 2: a 240 px box
    double alone = 0, whileLoading = 0;
    for (auto _ : state) {
        alone = secondsToShowOldest(names, false);
        whileLoading = secondsToShowOldest(names, true);
    }
    state.counters["alone_s"] = alone;
    state.counters["while_grid_loads_s"] = whileLoading;
    state.counters["ratio"] = alone > 0 ? whileLoading / alone : 0;
}
BENCHMARK(BM_OldestPhotoOpenedWhileTheGridLoads)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
