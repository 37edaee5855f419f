// The oldest of eight 100-megapixel photos (progressive, full colour, quality 97), opened in the viewer
// while the album grid loads their thumbnails (AlbumCellLoadOperation on the grid's queue, newest first):
// the time until the viewer shows it, against the time when it is opened alone. The grid's decodes that
// have started go on; the viewer's starts before the thumbnail decodes still waiting. Each side runs in a
// child process of its own, started from the same state.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "BenchHome.h"
#include "DetailedPhoto.h"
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

namespace {

constexpr int kPhotos = 8;

// The album's file names, newest first, as the grid lists them.
std::vector<std::string> makeAlbum() {
    useBenchHome("opened-photo");
    useSourceResources();
    const std::string documents = CommonFilePath::documentDirectory();
    std::vector<std::string> names;
    for (int i = kPhotos - 1; i >= 0; --i)
        names.push_back("20240301_1000" + std::to_string(10 + i) + "_000.jpg");
    // One photo under eight names.
    writeDetailedPhoto([&](std::string_view jpeg) {
        for (size_t i = 0; i < names.size(); ++i)
            writeDatedFile(documents + "/" + names[i], jpeg, long(names.size() - i));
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
