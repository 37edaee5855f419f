// JPEG costs through graphics::Image against bare TurboJPEG calls on the same pixels, and the DCT-scaled
// thumbnail decode against a full decode of the same file. Prints the ratios after the runs.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "PairedRatio.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/ImageScaling.h"
#include "platform/graphics/JpegCodec.h"

using namespace graphics;

namespace {

constexpr int kWidth = 3264, kHeight = 2448;  // 8 megapixels, a phone camera's 4:3 still
constexpr const char* kRealPhoto = "/usr/share/doc/libdlib19.1/examples/faces/bald_guys.jpg";

// Smooth value noise on a lattice of `cell` pixels, for the large soft structures of a scene.
float latticeNoise(int x, int y, int cell, uint32_t seed) {
    auto hash = [seed](int i, int j) {
        uint32_t h = uint32_t(i) * 374761393u + uint32_t(j) * 668265263u + seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
    };
    const int i = x / cell, j = y / cell;
    const float fx = float(x % cell) / cell, fy = float(y % cell) / cell;
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = hash(i, j) + (hash(i + 1, j) - hash(i, j)) * sx;
    const float bottom = hash(i, j + 1) + (hash(i + 1, j + 1) - hash(i, j + 1)) * sx;
    return top + (bottom - top) * sy;
}

// A landscape-like photograph: graded sky with soft clouds, a textured hillside, foliage detail, a few
// bright objects with hard edges, and sensor grain as a camera leaves it after its own noise reduction
// (mostly in brightness, little in colour), so that the entropy coder sees photo-like statistics.
ImagePtr naturalPhoto() {
    auto image = Image::create(kWidth, kHeight, PixelFormat::RGBA);
    std::mt19937 rng(7);
    std::normal_distribution<float> luminanceGrain(0, 2.0f), colourGrain(0, 0.6f);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = image->mutablePixels() + size_t(y) * image->bytesPerRow();
        const float v = float(y) / kHeight;
        for (int x = 0; x < kWidth; ++x) {
            const float u = float(x) / kWidth;
            float fractal = 0, amplitude = 0.5f;
            for (int octave = 0, cell = 512; octave < 6; ++octave, cell /= 2, amplitude *= 0.5f)
                fractal += amplitude * latticeNoise(x, y, cell, uint32_t(octave));
            const float horizon = 0.55f + 0.12f * std::sin(u * 7.0f) + 0.06f * (fractal - 0.5f);
            float r, g, b;
            if (v < horizon) {
                const float cloud = std::clamp((fractal - 0.45f) * 3.0f, 0.0f, 1.0f);
                r = 90 + 80 * v + 120 * cloud, g = 140 + 60 * v + 100 * cloud, b = 220 - 20 * v + 30 * cloud;
            } else {
                const float leaf = latticeNoise(x, y, 3, 11) * 0.6f + latticeNoise(x, y, 9, 12) * 0.4f;
                r = 40 + 70 * fractal + 50 * leaf, g = 70 + 90 * fractal + 60 * leaf, b = 30 + 40 * fractal;
            }
            const float dx = (u - 0.7f) * kWidth / kHeight, dy = v - 0.75f;
            if (dx * dx + dy * dy < 0.004f) r = 230, g = 60, b = 40;       // a red ball in the grass
            if (std::abs(u - 0.25f) < 0.01f && v > 0.4f) r = g = b = 235;  // a white post
            const float l = luminanceGrain(rng);
            row[x * 4 + 0] = uint8_t(std::clamp(r + l + colourGrain(rng), 0.0f, 255.0f));
            row[x * 4 + 1] = uint8_t(std::clamp(g + l + colourGrain(rng), 0.0f, 255.0f));
            row[x * 4 + 2] = uint8_t(std::clamp(b + l + colourGrain(rng), 0.0f, 255.0f));
            row[x * 4 + 3] = 255;
        }
    }
    return image;
}

const ImagePtr& photo() {
    static const ImagePtr image = naturalPhoto();
    return image;
}

const std::vector<uint8_t>& photoJpeg() {
    static const std::vector<uint8_t> bytes = JpegCodec::encode(*photo(), 0.95f);
    return bytes;
}

// The baseline: one TurboJPEG handle and output buffer kept across calls, the pixels handed over as they lie.
struct BareEncoder {
    tjhandle handle = tjInitCompress();
    unsigned long capacity = tjBufSize(kWidth, kHeight, TJSAMP_420);
    unsigned char* buffer = tjAlloc(int(capacity));
    ~BareEncoder() {
        tjFree(buffer);
        tjDestroy(handle);
    }
    unsigned long run(const Image& image) {
        unsigned long size = capacity;
        tjCompress2(handle, image.pixels(), kWidth, int(image.bytesPerRow()), kHeight, TJPF_RGBA, &buffer,
                    &size, TJSAMP_420, 95, TJFLAG_NOREALLOC);
        return size;
    }
};

void encodeImage() {
    benchmark::DoNotOptimize(JpegCodec::encode(*photo(), 0.95f));
}
void decodeFull() {
    benchmark::DoNotOptimize(JpegCodec::decode(photoJpeg()));
}
void decodeThumbnail() {
    const auto scaled = JpegCodec::decode(photoJpeg(), {.minimumLongSide = 240});
    benchmark::DoNotOptimize(resizeImage(*scaled, 240, 180));
}

void BM_EncodeBareTurboJpeg(benchmark::State& state) {
    BareEncoder bare;
    for (auto _ : state) benchmark::DoNotOptimize(bare.run(*photo()));
}
void BM_EncodeImage(benchmark::State& state) {
    for (auto _ : state) encodeImage();
}
void BM_DecodeFull(benchmark::State& state) {
    for (auto _ : state) decodeFull();
}
void BM_DecodeThumbnail240(benchmark::State& state) {
    for (auto _ : state) decodeThumbnail();
}

BENCHMARK(BM_EncodeBareTurboJpeg)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EncodeImage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DecodeFull)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DecodeThumbnail240)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Build the inputs before timing starts.
    std::printf("photo: %dx%d, JPEG at 0.95: %zu bytes\n", kWidth, kHeight, photoJpeg().size());
    benchmark::RunSpecifiedBenchmarks();

    BareEncoder bare;
    const double encode = pairedRatio(
        encodeImage, [&] { benchmark::DoNotOptimize(bare.run(*photo())); }, 40);
    const double thumbnail = pairedRatio(decodeThumbnail, decodeFull, 40);
    // The floor for any DCT-scaled decode of this file: TurboJPEG alone at 1/8 against TurboJPEG alone at
    // full size. Entropy decoding, which no scaling can skip, is most of a high-quality file's cost.
    const auto& bytes = photoJpeg();
    std::vector<unsigned char> out(size_t(kWidth) * kHeight * 4);
    tjhandle decoder = tjInitDecompress();
    auto bareDecode = [&](int factor) {
        tjDecompress2(decoder, bytes.data(), (unsigned long)bytes.size(), out.data(),
                      (kWidth + factor - 1) / factor, 0, (kHeight + factor - 1) / factor, TJPF_BGRA, 0);
    };
    const double floor = pairedRatio([&] { bareDecode(8); }, [&] { bareDecode(1); }, 40);
    tjDestroy(decoder);

    // A real photograph from an installed Debian package, when present: smaller (about 3 megapixels), so only
    // a cross-check that the synthetic scene behaves like a photo.
    double realRatio = 0;
    if (auto real = ImageFile::read(kRealPhoto)) {
        const auto realJpeg = JpegCodec::encode(*real, 0.95f);
        realRatio = pairedRatio(
            [&] {
                const auto scaled = JpegCodec::decode(realJpeg, {.minimumLongSide = 240});
                const int w = scaled->pixelWidth(), h = scaled->pixelHeight(), longSide = std::max(w, h);
                benchmark::DoNotOptimize(resizeImage(*scaled, 240 * w / longSide, 240 * h / longSide));
            },
            [&] { benchmark::DoNotOptimize(JpegCodec::decode(realJpeg)); }, 40);
    }
    std::printf("encode through Image / bare TurboJPEG (target <= 1.10):          %.3f\n", encode);
    std::printf("240 px thumbnail (DCT-scaled + resize) / full decode (<= 0.70):  %.3f\n", thumbnail);
    std::printf("  for reference, bare TurboJPEG at 1/8 / bare full decode:        %.3f\n", floor);
    if (realRatio > 0) std::printf("  the same on a real photograph (%s): %.3f\n", kRealPhoto, realRatio);
    benchmark::Shutdown();
    return 0;
}
