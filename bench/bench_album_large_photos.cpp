// Eight 100-megapixel photos saved progressive in full colour at quality 97, as image editors save large
// pictures, loaded the way the album grid loads its thumbnails (AlbumCellLoadOperation on the grid's
// queue): the peak memory of the process over the eight, against its peak over one of them alone. Each
// decode may keep every coefficient of its photo, so the decode budget runs them one at a time; what stays
// above one decode's peak is what the C library kept of the decodes before, in the heap of the thread that
// ran each, and what the other loaders hold while they wait for the budget (their files are read a piece
// at a time as they decode, so little). Each side runs in a child process of its own, started from the
// same state.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "BenchHome.h"
#include "DetailedPhoto.h"
#include "InChild.h"
#include "album/AlbumCellLoadOperation.h"
#include "album/AlbumViewCell.h"
#include "album/CacheManager.h"
#include "app/CommonFilePath.h"
#include "app/CommonInfo.h"
#include "platform/foundation/OperationQueue.h"
#include "tests/platform/graphics/ProcessMemory.h"

namespace {

constexpr int kPhotos = 8;

std::vector<std::string> makeAlbum() {
    useBenchHome("large-photos");
    const std::string documents = CommonFilePath::documentDirectory();
    std::vector<std::string> names;
    for (int i = 0; i < kPhotos; ++i) names.push_back("20240301_1000" + std::to_string(10 + i) + "_000.jpg");
    // One photo under eight names.
    writeDetailedPhoto([&](std::string_view jpeg) {
        for (const auto& name : names)
            std::ofstream(documents + "/" + name, std::ios::binary)
                .write(jpeg.data(), std::streamsize(jpeg.size()));
    });
    return names;
}

// The peak resident growth, in bytes, of loading the thumbnails of `count` of the photos in a child.
long peakGrowthOfThumbnails(const std::vector<std::string>& names, int count) {
    return inChild<long>([&] {
        const long before = graphics::testing::processStatusKilobytes("VmRSS:");
        CacheManager::defaultManager()->removeCacheSubpath(kThumbCacheSubpath);
        auto queue = AlbumViewCell::operationQueue();
        std::vector<std::shared_ptr<const std::string>> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(std::make_shared<const std::string>(names[size_t(i)]));
            queue->addOperation(AlbumCellLoadOperation::create({}, paths.back()));
        }
        queue->waitUntilAllOperationsAreFinished();
        return (graphics::testing::processStatusKilobytes("VmHWM:") - before) * 1024;
    });
}

void BM_LargePhotoThumbnailsPeakMemory(benchmark::State& state) {
    static const auto names = makeAlbum();
    AlbumCellLoadOperation::setResizeBounds({120, 120});
    CommonInfo::setDeviceScreenProvider([] { return CommonInfo::DeviceScreen{}; });  // scale 2: a 240 px box
    long one = 0, eight = 0;
    for (auto _ : state) {
        one = peakGrowthOfThumbnails(names, 1);
        eight = peakGrowthOfThumbnails(names, kPhotos);
    }
    constexpr double MB = 1 << 20;
    state.counters["one_peak_MB"] = double(one) / MB;
    state.counters["eight_peak_MB"] = double(eight) / MB;
    state.counters["ratio"] = one > 0 ? double(eight) / double(one) : 0;
}
BENCHMARK(BM_LargePhotoThumbnailsPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
