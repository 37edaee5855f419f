#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/graphics/DrawingContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/host/PangoTextMeasurer.h"
#include "platform/ui/host/Renderer.h"

namespace ui {
namespace {

using graphics::Color;
using graphics::Image;
using graphics::Point;
using graphics::Rect;

struct Rgb {
    int r, g, b;
};

// The pixel under a point, sampled at the centre of the device pixel it falls in.
Rgb at(const Image& image, Point p) {
    const uint8_t* px =
        image.pixels() + size_t(p.y * image.scale()) * image.bytesPerRow() + size_t(p.x * image.scale()) * 4;
    return {px[2], px[1], px[0]};
}

void expectNear(Rgb got, Rgb want, int tolerance, const std::string& where) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

// A control no toolkit file and no renderer code knows: a red disc with a count in white.
class Badge : public Control {
public:
    static std::shared_ptr<Badge> create(const Rect& frame) {
        return std::shared_ptr<Badge>(new Badge(frame));
    }

    void draw(graphics::DrawingContext& context) override {
        ++draws;
        const Rect b = bounds();
        context.setFillColor(Color::redColor());
        context.fillEllipseInRect(b);
        count_.setText("7", {Font::boldSystemFont(16), b.size.width, 1, 0, TextAlignment::Center});
        context.drawText(count_, {b.origin.x, b.midY() - count_.size().height / 2}, Color::whiteColor());
        // Left behind on purpose: whatever a view changes of the graphics state is undone after it.
        context.setAlpha(0.1f);
        context.translateCTM(100, 100);
    }
    int draws = 0;

private:
    explicit Badge(const Rect& frame) : Control(frame) {}
    graphics::TextLayout count_;
};

class ViewDrawingTest : public ::testing::Test {
protected:
    void SetUp() override { PangoTextMeasurer::install(); }
    void TearDown() override { TextMeasurer::setCurrent(nullptr); }
    RendererPtr renderer = Renderer::create();
};

TEST_F(ViewDrawingTest, NewControlDrawsItselfOverItsBackgroundAndUnderItsSubviews) {
    auto root = View::create(Rect::make(0, 0, 60, 30));
    root->setBackgroundColor(Color::whiteColor());
    auto first = Badge::create(Rect::make(0, 0, 30, 30));
    auto second = Badge::create(Rect::make(30, 0, 30, 30));
    auto sticker = View::create(Rect::make(12, 2, 6, 4));
    sticker->setBackgroundColor(Color::blueColor());
    second->addSubview(sticker);
    root->addSubview(first);
    root->addSubview(second);

    renderer->render(*root, 2);
    const auto image = renderer->render(*root, 2);
    expectNear(at(*image, {1, 1}), {255, 255, 255}, 0, "background outside the disc");
    expectNear(at(*image, {15, 27}), {255, 0, 0}, 0, "first disc");
    expectNear(at(*image, {45, 27}), {255, 0, 0}, 0, "second disc, untouched by what the first left behind");
    expectNear(at(*image, {45, 4}), {0, 0, 255}, 0, "subview over the disc");
    int white = 0;
    for (float y = 8; y < 22; y += 0.5f)
        for (float x = 8; x < 22; x += 0.5f) white += at(*image, {x, y}).g > 200;
    EXPECT_GT(white, 10) << "the count in white on the disc";
    // Drawn every frame from what it keeps; nothing went through the custom-drawing cache.
    EXPECT_EQ(first->draws, 2);
    EXPECT_EQ(renderer->customDrawCount(), 0);
}

// The toolkit's controls draw their flat look themselves when the application gives no images.
TEST_F(ViewDrawingTest, ToolkitControlsDrawTheirOwnLook) {
    struct Case {
        const char* what;
        std::function<ViewPtr()> make;
        Color background;
        Point at;
        Rgb want;
    };
    const Color white = Color::whiteColor(), black = Color::blackColor();
    const Case cases[] = {
        {"switch off: pale plate",
         [] { return Switch::create(Rect::make(0, 0, 79, 27)); },
         black,
         {60, 13},
         {237, 237, 237}},
        {"switch off: knob on the left",
         [] { return Switch::create(Rect::make(0, 0, 79, 27)); },
         black,
         {13, 13},
         {255, 255, 255}},
        {"switch on: tinted plate",
         [] {
             auto s = Switch::create(Rect::make(0, 0, 79, 27));
             s->setOn(true);
             return s;
         },
         black,
         {20, 13},
         {0, 128, 255}},
        {"slider: blue left of the thumb",
         [] {
             auto s = Slider::create(Rect::make(0, 0, 200, 23));
             s->setValue(0.9f);
             return s;
         },
         black,
         {20, 11},
         {51, 128, 242}},
        {"slider: grey right of the thumb",
         [] {
             auto s = Slider::create(Rect::make(0, 0, 200, 23));
             s->setValue(0.1f);
             return s;
         },
         black,
         {180, 11},
         {191, 191, 191}},
        {"page dots: the current one white",
         [] {
             auto p = PageControl::create(Rect::make(0, 0, 200, 40));
             p->setNumberOfPages(3);
             return p;
         },
         black,
         {84, 20},
         {255, 255, 255}},
        {"page dots: the others faint",
         [] {
             auto p = PageControl::create(Rect::make(0, 0, 200, 40));
             p->setNumberOfPages(3);
             return p;
         },
         black,
         {100, 20},
         {89, 89, 89}},
        {"rounded-rect button pressed: blue plate",
         [] {
             auto b = Button::create(ButtonType::RoundedRect, Rect::make(0, 0, 100, 40));
             b->setHighlighted(true);
             return b;
         },
         black,
         {50, 20},
         {51, 115, 230}},
        {"toolbar: lighter at the top",
         [] { return Toolbar::create(Rect::make(0, 0, 200, 40)); },
         black,
         {100, 0},
         {126, 152, 181}},
        {"toolbar: darker at the bottom",
         [] { return Toolbar::create(Rect::make(0, 0, 200, 40)); },
         black,
         {100, 39},
         {89, 107, 127}},
        {"black navigation bar",
         [] {
             auto n = NavigationBar::create(Rect::make(0, 0, 200, 40));
             n->setBarStyle(BarStyle::Black);
             return n;
         },
         white,
         {100, 39},
         {8, 8, 8}},
        {"segments: pale plate",
         [] {
             return SegmentedControl::create({"A", "B", "C"}, Rect::make(0, 0, 200, 40));
         },
         black,
         {8, 20},
         {247, 247, 247}},
        {"segments: a selected first segment tints itself only",
         [] {
             auto s = SegmentedControl::create({"A", "B", "C"}, Rect::make(0, 0, 200, 40));
             s->setSelectedSegmentIndex(0);
             return s;
         },
         black,
         {190, 20},
         {247, 247, 247}},
        {"spinner shown while stopped: its top spoke",
         [] {
             auto s =
                 ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray, Rect::make(0, 0, 40, 40));
             s->setHidesWhenStopped(false);
             return s;
         },
         white,
         {20, 5},
         {128, 128, 128}},
        {"image view: its picture",
         [] {
             auto picture = Image::create(2, 2, graphics::PixelFormat::RGBA);
             for (int i = 0; i < 4; ++i)
                 picture->mutablePixels()[i * 4] = 255, picture->mutablePixels()[i * 4 + 3] = 255;
             auto v = ImageView::create(Rect::make(0, 0, 40, 40));
             v->setImage(picture);
             return v;
         },
         black,
         {10, 10},
         {255, 0, 0}},
    };
    for (const Case& c : cases) {
        auto root = View::create(Rect::make(0, 0, 200, 40));
        root->setBackgroundColor(c.background);
        auto view = c.make();
        root->addSubview(view);
        root->layoutIfNeeded();
        expectNear(at(*renderer->render(*root, 1), c.at), c.want, 3, c.what);
    }
}

}  // namespace
}  // namespace ui
