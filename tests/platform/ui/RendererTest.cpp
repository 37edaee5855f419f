#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "platform/graphics/DrawingContext.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/host/PangoTextMeasurer.h"
#include "platform/ui/host/Renderer.h"

namespace ui {
namespace {

using graphics::Color;
using graphics::Image;
using graphics::ImagePtr;
using graphics::PixelFormat;
using graphics::Rect;

struct Rgb {
    int r, g, b;
};

// The pixel under a point, sampled at the centre of the device pixel it falls in.
Rgb at(const Image& image, float x, float y) {
    const int px = int(x * image.scale()), py = int(y * image.scale());
    const uint8_t* p = image.pixels() + size_t(py) * image.bytesPerRow() + size_t(px) * 4;
    return {p[2], p[1], p[0]};
}

void expectNear(Rgb got, Rgb want, int tolerance, const char* where) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

// A checkerboard of one-point red and blue squares at scale 2, so tiles land on whole pixels.
ImagePtr checkerboard() {
    auto image = Image::create(4, 4, PixelFormat::RGBA, 2);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = image->mutablePixels() + y * image->bytesPerRow() + x * 4;
            const bool red = ((x / 2) + (y / 2)) % 2 == 0;
            p[0] = red ? 255 : 0;
            p[2] = red ? 0 : 255;
            p[3] = 255;
        }
    }
    return image;
}

Rgb checker(float x, float y) {
    return (int(x) + int(y)) % 2 == 0 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override { PangoTextMeasurer::install(); }
    void TearDown() override { TextMeasurer::setCurrent(nullptr); }
    RendererPtr renderer = Renderer::create();
};

TEST_F(RendererTest, TurnedClippedHalfTransparentViewOverPattern) {
    auto root = View::create(Rect::make(0, 0, 40, 40));
    root->setBackgroundPatternImage(checkerboard());
    auto square = View::create(Rect::make(10, 10, 20, 20));
    square->setAlpha(0.5f);
    square->setClipsToBounds(true);
    square->setTransform(graphics::AffineTransform::makeRotation(std::numbers::pi_v<float> / 4));
    auto inner = View::create(Rect::make(-10, -10, 40, 40));  // larger than the square: clipped
    inner->setBackgroundColor(Color::whiteColor());
    square->addSubview(inner);
    root->addSubview(square);

    const auto image = renderer->render(*root, 2);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixelWidth(), 80);
    auto halfWhite = [](Rgb under) {
        return Rgb{(255 + under.r) / 2, (255 + under.g) / 2, (255 + under.b) / 2};
    };
    // Inside the turned square but outside where it stood unturned.
    expectNear(at(*image, 20.25f, 8.25f), halfWhite(checker(20.25f, 8.25f)), 3,
               "top corner of the turned square");
    expectNear(at(*image, 20.25f, 20.25f), halfWhite(checker(20.25f, 20.25f)), 3, "centre");
    // Inside the unturned square but outside the turned one.
    expectNear(at(*image, 11.25f, 11.25f), checker(11.25f, 11.25f), 0, "corner the turn uncovered");
    // Inside the oversized subview, outside the clip.
    expectNear(at(*image, 20.25f, 2.25f), checker(20.25f, 2.25f), 0, "clipped subview");
    expectNear(at(*image, 1.25f, 0.25f), checker(1.25f, 0.25f), 0, "pattern");
}

// Half way through a flip a screen is squeezed almost flat, its bar, title and pattern with it. That
// thin they show nothing, and Cairo, asked to fill a gradient or repeat a pattern at that scale, runs
// out of memory and refuses everything drawn after it: the view over the screen must still show.
TEST_F(RendererTest, AScreenSqueezedAlmostFlatLeavesTheRestOfTheFrameDrawn) {
    for (const float squeeze : {1e-5f, 8e-6f, 1e-7f}) {
        SCOPED_TRACE(squeeze);
        auto root = View::create(Rect::make(0, 0, 320, 100));
        auto flipping = View::create(Rect::make(0, 0, 320, 100));
        flipping->setBackgroundPatternImage(checkerboard());
        flipping->setClipsToBounds(true);
        auto bar = NavigationBar::create(Rect::make(0, 0, 320, 44));
        bar->pushNavigationItem(NavigationItem::create("Info"));
        flipping->addSubview(bar);
        auto title = Label::create(Rect::make(0, 50, 320, 40));
        title->setText("Twinkle");
        flipping->addSubview(title);
        flipping->setTransform(graphics::AffineTransform::makeScale(squeeze, 1));
        root->addSubview(flipping);
        auto over = View::create(Rect::make(0, 0, 320, 100));
        over->setBackgroundColor(Color::greenColor());
        root->addSubview(over);

        const auto image = renderer->render(*root, 2);
        ASSERT_TRUE(image);
        expectNear(at(*image, 300, 80), {0, 255, 0}, 0, "the view drawn over the squeezed screen");
    }
}

TEST_F(RendererTest, HiddenAndTransparentViewsDrawNothing) {
    auto root = View::create(Rect::make(0, 0, 10, 10));
    root->setBackgroundColor(Color::whiteColor());
    for (int i = 0; i < 2; ++i) {
        auto v = View::create(Rect::make(0, 0, 10, 10));
        v->setBackgroundColor(Color::blackColor());
        if (i == 0)
            v->setHidden(true);
        else
            v->setAlpha(0);
        root->addSubview(v);
    }
    expectNear(at(*renderer->render(*root, 1), 5, 5), {255, 255, 255}, 0, "covered by hidden views");
}

TEST_F(RendererTest, LayerBorderCornersAndShadow) {
    auto root = View::create(Rect::make(0, 0, 80, 80));
    root->setBackgroundColor(Color::whiteColor());
    auto box = View::create(Rect::make(20, 20, 40, 40));
    box->setBackgroundColor(Color::blueColor());
    auto layer = box->layer();
    layer->setBorderWidth(4);
    layer->setBorderColor(Color::redColor());
    layer->setCornerRadius(10);
    layer->setShadowOpacity(1);
    layer->setShadowOffset({0, 6});
    layer->setShadowRadius(0);
    root->addSubview(box);

    const auto image = renderer->render(*root, 2);
    expectNear(at(*image, 40, 21), {255, 0, 0}, 2, "border inside the top edge");
    expectNear(at(*image, 40, 40), {0, 0, 255}, 0, "face");
    expectNear(at(*image, 20.5f, 20.5f), {255, 255, 255}, 0, "rounded-off corner");
    expectNear(at(*image, 40, 63), {0, 0, 0}, 2, "shadow below the box");
    expectNear(at(*image, 40, 67), {255, 255, 255}, 0, "beyond the shadow");

    // A soft shadow fades out across its edge instead of stopping sharp.
    layer->setShadowRadius(6);
    const auto soft = renderer->render(*root, 2);
    const int edge = at(*soft, 40, 66).r;
    EXPECT_GT(edge, 20);
    EXPECT_LT(edge, 250);
}

// A corner wider than half its layer rounds the layer off into a circle, a border wider than half of it
// fills it, and the hole a border leaves keeps the rounding of what is left: here a 30-point square drawn
// at scale 2, with a corner and a border each far too large, but not so large that drawing them uncapped
// would take long, so a missing cap shows in the pixels.
TEST_F(RendererTest, CornersAndBordersWiderThanHalfTheLayerAreCappedToIt) {
    constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
    // Points of the square at (5, 5), whose middle is (20, 20): along its diagonal at a distance from the
    // middle, and on the middle of its top edge.
    const auto diagonal = [](float distance) {
        const float d = 20 - distance / std::numbers::sqrt2_v<float>;
        return std::pair{d, d};
    };
    struct Look {
        std::pair<float, float> at;
        Rgb colour;
        const char* where;
    };
    struct Case {
        const char* what;
        float border, radius;
        std::vector<Look> looks;
    };
    const Case cases[] = {
        {"a corner of 1000 points makes a circle",
         0,
         1000,
         {{diagonal(13), kBlue, "inside the circle"},
          {diagonal(17), kWhite, "outside the circle, inside the square"},
          {{20, 5.75f}, kBlue, "where the circle meets the edge"},
          {{5.25f, 5.25f}, kWhite, "the square's corner"}}},
        {"a border of 1000 points covers the square",
         1000,
         0,
         {{{20, 20}, kRed, "middle"}, {{5.25f, 5.25f}, kRed, "corner"}, {{34.75f, 20}, kRed, "right edge"}}},
        {"both make a disc of the border's colour",
         1000,
         1000,
         {{{20, 20}, kRed, "middle"},
          {diagonal(13), kRed, "inside the disc"},
          {diagonal(17), kWhite, "outside the disc"}}},
        // The hole is the square inset by 10, 10 points wide: its corner is capped to a circle of 5.
        {"a border of 10 points under a corner of 1000 leaves a round hole",
         10,
         1000,
         {{{20, 20}, kBlue, "middle of the hole"},
          {diagonal(3.5f), kBlue, "inside the hole"},
          {diagonal(6.5f), kRed, "outside the hole, where a square one would reach"},
          {{20, 6}, kRed, "ring at the top edge"},
          {diagonal(17), kWhite, "outside the ring"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = View::create(Rect::make(0, 0, 40, 40));
        root->setBackgroundColor(Color::whiteColor());
        auto box = View::create(Rect::make(5, 5, 30, 30));
        box->setBackgroundColor(Color::blueColor());
        box->layer()->setBorderColor(Color::redColor());
        box->layer()->setBorderWidth(c.border);
        box->layer()->setCornerRadius(c.radius);
        root->addSubview(box);
        const auto image = renderer->render(*root, 2);
        ASSERT_TRUE(image);
        for (const auto& look : c.looks)
            expectNear(at(*image, look.at.first, look.at.second), look.colour, 2, look.where);
    }
}

// Values that reach the drawing code from code or an animation, past the interface file's checks: a
// border far wider than its layer crashed the rasteriser, a border and corner at the end of a float took
// gigabytes and never ended, and a value that is no number must not put Cairo in an error that blanks the
// rest of the frame. Each layer shows what it can, and the view drawn after it still shows.
TEST_F(RendererTest, ExtremeBordersCornersAndShadowsFromCodeDrawWhatTheLayerCanShow) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kNoNumber = std::numeric_limits<float>::quiet_NaN();
    constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
    struct Case {
        const char* what;
        float border, radius;
        std::optional<Rgb> centre, corner;  // of the 30-point box at (5, 5); nothing: not looked at
        Rect frame = Rect::make(5, 5, 30, 30);
    };
    const Case cases[] = {
        // A border lies inside its layer: wider than half of it, it covers all of it.
        {"border ten million points wide", 1e7f, 0, kRed, kRed},
        {"infinite border", kInfinity, 0, kRed, kRed},
        {"border and corner at the end of a float", FLT_MAX, FLT_MAX, kRed, kWhite},
        {"border that is no number", kNoNumber, 0, kBlue, kBlue},
        {"corner that is no number", 0, kNoNumber, kBlue, kBlue},
        {"infinite corner", 0, kInfinity, kBlue, kWhite},
        {"layer and corner at the end of a float", 4, FLT_MAX, {}, {}, Rect::make(0, 0, FLT_MAX, FLT_MAX)},
        {"layer ten million points wide", 1e7f, 0, kRed, kRed, Rect::make(0, 0, 1e7f, 1e7f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = View::create(Rect::make(0, 0, 40, 50));
        root->setBackgroundColor(Color::whiteColor());
        auto box = View::create(c.frame);
        box->setBackgroundColor(Color::blueColor());
        box->layer()->setBorderColor(Color::redColor());
        box->layer()->setBorderWidth(c.border);
        box->layer()->setCornerRadius(c.radius);
        root->addSubview(box);
        auto over = View::create(Rect::make(0, 45, 40, 5));
        over->setBackgroundColor(Color::greenColor());
        root->addSubview(over);

        const auto image = renderer->render(*root, 2);
        ASSERT_TRUE(image);
        if (c.centre) expectNear(at(*image, 20, 20), *c.centre, 2, "centre of the box");
        if (c.corner) expectNear(at(*image, 5.25f, 5.25f), *c.corner, 2, "corner of the box");
        expectNear(at(*image, 20, 47), {0, 255, 0}, 0, "the view drawn after the box");
    }

    // A shadow blurred far wider than what casts it is spread thinner than a pixel shows: its mask, which
    // once passed Cairo's largest surface and came without pixels, is not made.
    for (const float blur : {1e4f, 1e7f, kInfinity, kNoNumber, -5.0f}) {
        SCOPED_TRACE(blur);
        auto root = View::create(Rect::make(0, 0, 40, 50));
        root->setBackgroundColor(Color::whiteColor());
        auto box = View::create(Rect::make(5, 5, 30, 30));
        box->setBackgroundColor(Color::blueColor());
        box->layer()->setShadowOpacity(1);
        box->layer()->setShadowRadius(blur);
        box->layer()->setShadowOffset({0, 8});
        root->addSubview(box);
        const auto image = renderer->render(*root, 2);
        ASSERT_TRUE(image);
        expectNear(at(*image, 20, 20), kBlue, 0, "the box casting the shadow");
        if (!(blur < 0))
            expectNear(at(*image, 20, 39), kWhite, 0, "under the box, where the shadow spread out");
    }
}

// Page dots are drawn where they can show, however many pages there are; those that show are where they
// were.
TEST_F(RendererTest, APageControlDrawsTheDotsOnScreenOfAnyNumberOfPages) {
    auto root = View::create(Rect::make(0, 0, 320, 20));
    root->setBackgroundColor(Color::blackColor());
    auto pages = PageControl::create(Rect::make(0, 0, 320, 20));
    root->addSubview(pages);
    auto over = View::create(Rect::make(0, 18, 320, 2));
    over->setBackgroundColor(Color::greenColor());
    root->addSubview(over);

    pages->setNumberOfPages(1001);  // far wider than the control: dot 500 in the middle
    pages->setCurrentPage(500);
    auto image = renderer->render(*root, 2);
    expectNear(at(*image, 160, 10), {255, 255, 255}, 0, "current page's dot");
    expectNear(at(*image, 160 + PageControl::kDotSpacing, 10), {89, 89, 89}, 2, "next page's dot");
    expectNear(at(*image, 160 - 10 * PageControl::kDotSpacing, 10), {89, 89, 89}, 2,
               "a dot near the left edge");
    expectNear(at(*image, 168, 10), {0, 0, 0}, 0, "between dots");

    pages->setNumberOfPages(INT_MAX);
    image = renderer->render(*root, 2);
    ASSERT_TRUE(image);
    expectNear(at(*image, 160, 19), {0, 255, 0}, 0, "the view drawn after the dots");
}

TEST_F(RendererTest, LabelTextAlignmentShadowAndShrinking) {
    auto root = View::create(Rect::make(0, 0, 200, 40));
    root->setBackgroundColor(Color::whiteColor());
    auto label = Label::create(Rect::make(0, 0, 200, 40));
    label->setText("Hello");
    label->setFont(Font::systemFont(20));
    label->setTextAlignment(TextAlignment::Center);
    label->setShadowColor(Color::redColor());
    label->setShadowOffset({0, 2});
    root->addSubview(label);

    // The columns and rows that have ink, and whether any red shadow shows.
    auto ink = [&](const Image& image) {
        int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
        bool red = false;
        for (int y = 0; y < image.pixelHeight(); ++y) {
            for (int x = 0; x < image.pixelWidth(); ++x) {
                const uint8_t* p = image.pixels() + size_t(y) * image.bytesPerRow() + size_t(x) * 4;
                if (p[2] < 128 && p[1] < 128) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
                if (p[2] > 200 && p[1] < 80) red = true;
            }
        }
        return std::tuple{minX, maxX, minY, maxY, red};
    };
    auto [minX, maxX, minY, maxY, red] = ink(*renderer->render(*root, 2));
    ASSERT_GE(maxX, 0) << "no text drawn";
    const float width = TextMeasurer::current()->sizeOfText("Hello", label->font()).width;
    EXPECT_NEAR((minX + maxX) / 2.0, 200, 6) << "centred in 400 pixels";
    EXPECT_LE(maxX - minX, width * 2 + 2) << "ink within the measured width";
    EXPECT_NEAR((minY + maxY) / 2.0, 40, 8) << "centred vertically";
    EXPECT_TRUE(red) << "shadow";

    // Too wide for one line: set smaller, down to the minimum, and kept inside the label.
    label->setShadowColor(Color::clearColor());
    label->setText("A rather long line of text for a small label");
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(6);
    label->setTextAlignment(TextAlignment::Left);
    EXPECT_LT(label->effectiveFont().pointSize, 20);
    auto [minX2, maxX2, minY2, maxY2, red2] = ink(*renderer->render(*root, 2));
    EXPECT_GE(minX2, 0);
    EXPECT_LT(maxX2, 399) << "shrunk text stays inside";
    EXPECT_GT(maxX2, 300) << "shrunk text still fills most of the width";
    EXPECT_FALSE(red2);
}

class CountingView : public View {
public:
    static std::shared_ptr<CountingView> create() {
        return std::shared_ptr<CountingView>(new CountingView());
    }
    bool drawsContent() const override { return true; }
    void drawRect(graphics::DrawingContext& context, const Rect&) override {
        context.setFillColor(color);
        context.fillRect(bounds());
    }
    Color color = Color::greenColor();

private:
    CountingView() : View(Rect::make(0, 0, 10, 10)) {}
};

TEST_F(RendererTest, CustomDrawingIsKeptUntilTheViewAsksAgain) {
    auto root = View::create(Rect::make(0, 0, 10, 10));
    auto custom = CountingView::create();
    root->addSubview(custom);
    renderer->render(*root, 2);
    const auto second = renderer->render(*root, 2);
    EXPECT_EQ(renderer->customDrawCount(), 1);
    expectNear(at(*second, 5, 5), {0, 255, 0}, 0, "kept drawing");

    custom->color = Color::redColor();
    custom->setNeedsDisplay();
    const auto third = renderer->render(*root, 2);
    EXPECT_EQ(renderer->customDrawCount(), 2);
    expectNear(at(*third, 5, 5), {255, 0, 0}, 0, "drawn again");

    custom->setFrame(Rect::make(0, 0, 6, 6));  // a new size needs new pixels too
    renderer->render(*root, 2);
    EXPECT_EQ(renderer->customDrawCount(), 3);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(RendererButtonTest, PressedButtonWithoutItsOwnPictureShowsDarker) {
    auto plate = Image::create(2, 2, PixelFormat::RGBA, 1);
    std::fill_n(plate->mutablePixels(), 16, uint8_t(255));
    auto root = View::create(Rect::make(0, 0, 20, 20));
    auto button = Button::create(ButtonType::Custom, Rect::make(0, 0, 20, 20));
    button->setBackgroundImage(plate, ControlStateNormal);
    root->addSubview(button);
    auto renderer = Renderer::create();
    EXPECT_EQ(at(*renderer->render(*root, 1), 10, 10).r, 255);
    button->setHighlighted(true);
    EXPECT_NEAR(at(*renderer->render(*root, 1), 10, 10).r, 166, 3);
    // With a picture of its own the pressed state shows it as it is.
    button->setBackgroundImage(plate->convertedTo(PixelFormat::BGRAPremultiplied), ControlStateHighlighted);
    EXPECT_EQ(at(*renderer->render(*root, 1), 10, 10).r, 255);
}

}  // namespace
}  // namespace ui
