// A phone screen's worth of views (pattern backgrounds, bars, labels, an image button, a slider,
// a shadowed panel) rendered at scale 2, against the baseline of filling and copying out a
// screen-sized image with Cairo alone. The ratio says how many plain screen fills one frame costs;
// a frame must stay well within 16.7 ms.
#include <benchmark/benchmark.h>

#include "platform/graphics/DrawingContext.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/host/PangoTextMeasurer.h"
#include "platform/ui/host/Renderer.h"

namespace {

using graphics::Color;
using graphics::Rect;

// Fills an opaque image with a grey diagonal stripe. Each pixel's three colour bytes are 40 +
// ((x+y) mod 7)×6, stepping from 40 to 76 across seven-pixel bands; for x=3, y=5, (8 mod 7)=1
// gives 46. Alpha is 255, so the premultiplied colour never exceeds alpha.
graphics::ImagePtr stripes(int w, int h) {
    auto image = graphics::Image::create(w, h, graphics::PixelFormat::BGRAPremultiplied, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stepped by bytesPerRow rather than w×4, since a row may hold more bytes
            // than its pixels; each BGRA pixel takes 4 bytes.
            uint8_t* p = image->mutablePixels() + y * image->bytesPerRow() + x * 4;
            p[0] = p[1] = p[2] = uint8_t(40 + ((x + y) % 7) * 6);
            p[3] = 255;
        }
    return image;
}

std::shared_ptr<ui::View> phoneScreen() {
    auto root = ui::View::create(Rect::make(0, 0, 320, 568));
    root->setBackgroundPatternImage(stripes(128, 128));
    auto bar = ui::Toolbar::create(Rect::make(0, 0, 320, 44));
    root->addSubview(bar);
    auto title = ui::Label::create(Rect::make(0, 0, 320, 44));
    title->setText("Twinkle Nook");
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setShadowColor(Color::gray(0, 0.5f));
    bar->addSubview(title);
    auto panel = ui::View::create(Rect::make(10, 62, 300, 392));
    panel->setBackgroundColor(Color::gray(0.12f));
    panel->layer()->setCornerRadius(6);
    panel->layer()->setShadowOpacity(0.8f);
    panel->layer()->setShadowRadius(5);
    root->addSubview(panel);
    for (int i = 0; i < 6; ++i) {
        auto row = ui::Label::create(Rect::make(10, 10 + 30.0f * i, 280, 24));
        row->setText("Row " + std::to_string(i) + " of the list");
        row->setTextColor(Color::whiteColor());
        panel->addSubview(row);
    }
    panel->addSubview(ui::Switch::create(Rect::make(210, 300, 79, 27)));
    auto capture = ui::View::create(Rect::make(0, 472, 320, 96));
    capture->setBackgroundPatternImage(stripes(64, 192));
    root->addSubview(capture);
    auto take = ui::Button::create();
    take->setBackgroundImage(stripes(148, 148), ui::ControlStateNormal);
    take->setFrame(Rect::make(123, 11, 74, 74));
    capture->addSubview(take);
    capture->addSubview(ui::Slider::create(Rect::make(205, 38, 100, 23)));
    // The tree is laid out once here, before any timed render.
    root->layoutIfNeeded();
    return root;
}

// Each iteration makes a fresh 320×568 context at scale 2, fills it and copies it out as an image.
// Context creation and copy-out are therefore inside the baseline time, as they are inside a
// frame.
void BM_Baseline_FillScreen(benchmark::State& state) {
    for (auto _ : state) {
        auto context = graphics::DrawingContext::createImageContext({320, 568}, true, 2);
        context->setFillColor(Color::gray(0.5f));
        context->fillRect(Rect::make(0, 0, 320, 568));
        benchmark::DoNotOptimize(context->makeImage());
    }
}
BENCHMARK(BM_Baseline_FillScreen)->Unit(benchmark::kMillisecond);

void BM_RenderPhoneScreen(benchmark::State& state) {
    // Installed before phoneScreen(), so the layout done there already has a text measurer.
    ui::PangoTextMeasurer::install();
    auto root = phoneScreen();
    auto renderer = ui::Renderer::create();
    // The views and the renderer are built once and reused; only render at scale 2 is inside the
    // timed loop.
    for (auto _ : state) benchmark::DoNotOptimize(renderer->render(*root, 2));
}
BENCHMARK(BM_RenderPhoneScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
