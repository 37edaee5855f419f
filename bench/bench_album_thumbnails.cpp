// Grid thumbnails for 100 eight-megapixel photos at 240 px, made the way the album grid makes them
// (AlbumCellLoadOperation on the shared queue, as many at once as its width: DCT-scaled JPEG decode,
// resize, cache write), against vipsthumbnail on the same files in the same run at the same width: one
// single-threaded vipsthumbnail process (VIPS_CONCURRENCY=1) per lane, each over its share of the files.
// Reports both times and their ratio.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "CameraStill.h"
#include "album/AlbumCellLoadOperation.h"
#include "album/AlbumViewCell.h"
#include "album/CacheManager.h"
#include "app/CommonFilePath.h"
#include "app/CommonInfo.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/JpegCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPhotos = 100;
constexpr int kWidth = 3264, kHeight = 2448;  // 8 megapixels
constexpr int kThumbnailSide = 240;

struct Fixture {
    std::string home;
    std::vector<std::string> names;
    std::string vips;
};

// A photo with detail everywhere, so the decoder has real work: gradients and a moving pattern.
std::vector<uint8_t> makePhotoBytes(int seed) {
    const auto image = gradientPicture(kWidth, kHeight, graphics::PixelFormat::RGBA,
                                       [seed](int x, int y) { return ((x ^ y) + seed * 7) & 0xff; });
    return graphics::JpegCodec::encode(*image, 0.95f);
}

const Fixture& fixture() {
    static const Fixture f = [] {
        Fixture f;
        f.home = useBenchHome("album");
        const std::string documents = CommonFilePath::documentDirectory();
        // A few distinct photos written under many names: decoding cost is what matters.
        std::vector<std::vector<uint8_t>> variants;
        for (int v = 0; v < 4; ++v) variants.push_back(makePhotoBytes(v));
        for (int i = 0; i < kPhotos; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "20130214_0930%02d_%03d.jpg", i / 10, i);
            const auto& bytes = variants[size_t(i) % variants.size()];
            std::ofstream(documents + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            f.names.push_back(name);
        }
        if (gchar* found = g_find_program_in_path("vipsthumbnail")) {
            f.vips = found;
            g_free(found);
        }
        return f;
    }();
    return f;
}

double ourThumbnails(const Fixture& f) {
    CacheManager::defaultManager()->removeCacheSubpath(kThumbCacheSubpath);
    std::vector<std::shared_ptr<const std::string>> paths;
    for (const auto& name : f.names) paths.push_back(std::make_shared<const std::string>(name));
    const auto start = std::chrono::steady_clock::now();
    auto queue = AlbumViewCell::operationQueue();
    for (const auto& path : paths) queue->addOperation(AlbumCellLoadOperation::create({}, path));
    queue->waitUntilAllOperationsAreFinished();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The queue's width: the number of lanes both sides get.
int lanes() {
    return std::max(1, AlbumViewCell::operationQueue()->maxConcurrentOperationCount());
}

// Starts one vipsthumbnail per lane over every lanes()-th file and waits for all of them.
double vipsThumbnails(const Fixture& f) {
    const std::string out = f.home + "/vips";
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string documents = CommonFilePath::documentDirectory();
    // One thread inside each process, so the lanes match ours one for one.
    gchar** environment = g_environ_setenv(g_get_environ(), "VIPS_CONCURRENCY", "1", TRUE);
    const int width = lanes();
    std::vector<std::vector<std::string>> commands(static_cast<size_t>(width));
    for (int lane = 0; lane < width; ++lane) {
        auto& args = commands[size_t(lane)];
        args = {f.vips, "-s", std::to_string(kThumbnailSide), "-o", out + "/%s.jpg"};
        for (size_t i = size_t(lane); i < f.names.size(); i += size_t(width))
            args.push_back(documents + "/" + f.names[i]);
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<GPid> children;
    for (auto& args : commands) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        GPid child = 0;
        if (g_spawn_async(nullptr, argv.data(), environment, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                          &child, nullptr))
            children.push_back(child);
    }
    for (GPid child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        g_spawn_close_pid(child);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_strfreev(environment);
    return seconds;
}

void BM_AlbumThumbnailsAgainstVips(benchmark::State& state) {
    const Fixture& f = fixture();
    AlbumCellLoadOperation::setResizeBounds({120, 120});
    CommonInfo::setDeviceScreenProvider([] { return CommonInfo::DeviceScreen{}; });  // scale 2: a 240 px box
    double ours = 0, vips = 0;
    for (auto _ : state) {
        const double a = ourThumbnails(f);
        state.SetIterationTime(a);
        ours += a;
        if (!f.vips.empty()) vips += vipsThumbnails(f);
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = 1000 * ours / n;
    if (f.vips.empty()) {
        state.SetLabel("vipsthumbnail not installed (libvips-tools): no baseline");
    } else {
        state.counters["lanes"] = lanes();
        state.counters["vipsthumbnail_ms"] = 1000 * vips / n;
        state.counters["ratio"] = ours / vips;
        state.SetLabel("vipsthumbnail: one single-threaded process per lane");
    }
}
BENCHMARK(BM_AlbumThumbnailsAgainstVips)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
