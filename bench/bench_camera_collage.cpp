// A 3x3 collage of nine 1280x960 photos with the thin border, composed by the collage record, against
// the baseline of bare Cairo painting the same nine photos at the same places onto one canvas of the
// same size. The ratio is what the record adds to the paint itself: the border fill, the photo list
// and the checks. Prints the ratio after the runs.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "CameraStill.h"
#include "PairedRatio.h"
#include "camera/MultiShotData.h"
#include "platform/graphics/Image.h"

namespace {

constexpr int kWidth = 1280, kHeight = 960, kColumns = 3, kRows = 3;
constexpr float kThinBorder = 1.0f / 64;
constexpr int kBorder = 15;  // 960 / 64
constexpr int kCanvasWidth = (kColumns + 1) * kBorder + kColumns * kWidth;
constexpr int kCanvasHeight = (kRows + 1) * kBorder + kRows * kHeight;

// Camera stills (BGRX), each with its own smooth gradient so no two photos share pixels.
const std::vector<graphics::ImagePtr>& photos() {
    static const std::vector<graphics::ImagePtr> list = [] {
        std::vector<graphics::ImagePtr> out;
        for (int i = 0; i < kColumns * kRows; ++i) {
            out.push_back(gradientPicture(kWidth, kHeight, graphics::PixelFormat::BGRX,
                                          [i](int, int) { return i * 28; }));
        }
        return out;
    }();
    return list;
}

void composeCollage() {
    const auto data = MultiShotData::create(771);
    data->setBackgroundColor(graphics::Color::whiteColor());
    data->setFrameBorderRatio(kThinBorder);
    for (const auto& photo : photos()) data->addPhotoImage(photo);
    data->processImageWithCallback([](bool success, const graphics::ImagePtr& image) {
        if (!success || image->pixelWidth() != kCanvasWidth || image->pixelHeight() != kCanvasHeight)
            std::abort();
        benchmark::DoNotOptimize(image->pixels());
    });
}

// The baseline: a fresh opaque canvas, the nine photos painted where the collage puts them, the canvas
// released, with nothing in between.
void bareCairoPaint() {
    cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCanvasWidth, kCanvasHeight);
    cairo_t* cr = cairo_create(canvas);
    for (int i = 0; i < kColumns * kRows; ++i) {
        const graphics::Image& photo = *photos()[size_t(i)];
        cairo_surface_t* source =
            cairo_image_surface_create_for_data(const_cast<uint8_t*>(photo.pixels()), CAIRO_FORMAT_RGB24,
                                                kWidth, kHeight, int(photo.bytesPerRow()));
        const int col = i % kColumns, row = i / kColumns;
        cairo_set_source_surface(cr, source, kBorder + col * (kWidth + kBorder),
                                 kBorder + row * (kHeight + kBorder));
        cairo_paint(cr);
        cairo_surface_destroy(source);
    }
    cairo_surface_flush(canvas);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(canvas));
    cairo_destroy(cr);
    cairo_surface_destroy(canvas);
}

void BM_BareCairoPaint(benchmark::State& state) {
    for (auto _ : state) bareCairoPaint();
}
void BM_ComposeCollage(benchmark::State& state) {
    for (auto _ : state) composeCollage();
}

BENCHMARK(BM_BareCairoPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ComposeCollage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("nine %dx%d photos, canvas %dx%d\n", kWidth, kHeight, kCanvasWidth, kCanvasHeight);
    photos();  // made before timing starts
    benchmark::RunSpecifiedBenchmarks();
    const double ratio = pairedRatio(composeCollage, bareCairoPaint, 40);
    std::printf("3x3 bordered collage / bare Cairo paint of the nine photos (target <= 1.30): %.3f\n", ratio);
    benchmark::Shutdown();
    return 0;
}
