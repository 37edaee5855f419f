// A 1600 x 1200 photo padded to 288 MB with 4400 colour-profile segments of 64 KB, opened the way the viewer
// opens a photo (readDrawableImage): the peak memory of the read with one stray byte after the photo's start
// marker, against the same file without it. The decoder passes over the stray byte; the reader passes over
// the profiles either way, so the two should cost the same. Each side runs in a child process of its own,
// started from the same state.
#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "InChild.h"
#include "platform/graphics/DrawableImage.h"
#include "tests/platform/graphics/EncodedJpeg.h"
#include "tests/platform/graphics/ProcessMemory.h"

namespace {

constexpr int kProfileSegments = 4400;

const std::vector<uint8_t>& photo() {
    static const auto bytes = graphics::testing::EncodedJpeg{
        .width = 1600, .height = 1200, .pixel = [](int x, int y) {
            return std::array<uint8_t, 4>{uint8_t(x * 3 + y), uint8_t(y * 5), uint8_t(x ^ y), 0};
        }}.bytes();
    return bytes;
}

void writePadded(const std::string& path, bool strayByte) {
    const auto& jpeg = photo();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(jpeg.data()), 2);
    if (strayByte) file.put(0x00);
    std::string profile = {'\xFF', '\xE2', '\xFF', '\xFF'};
    profile.resize(2 + 0xFFFF, 'p');
    for (int i = 0; i < kProfileSegments; ++i) file << profile;
    file.write(reinterpret_cast<const char*>(jpeg.data()) + 2, std::streamsize(jpeg.size() - 2));
}

// The peak resident growth, in bytes, of opening the photo in a child; -1 when it does not open.
long peakGrowthOfOpening(const std::string& path) {
    return inChild<long>([&] {
        const long before = graphics::testing::processStatusKilobytes("VmRSS:");
        if (!graphics::readDrawableImage(path)) return -1L;
        return (graphics::testing::processStatusKilobytes("VmHWM:") - before) * 1024;
    });
}

void BM_PaddedPhotoWithAStrayBytePeakMemory(benchmark::State& state) {
    const std::string path = useBenchHome("padded-photo") + "/padded.jpg";
    long without = 0, with = 0;
    for (auto _ : state) {
        writePadded(path, false);
        without = peakGrowthOfOpening(path);
        writePadded(path, true);
        with = peakGrowthOfOpening(path);
    }
    constexpr double MB = 1 << 20;
    state.counters["without_byte_peak_MB"] = double(without) / MB;
    state.counters["with_byte_peak_MB"] = double(with) / MB;
    state.counters["difference_MB"] = double(with - without) / MB;
}
BENCHMARK(BM_PaddedPhotoWithAStrayBytePeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
