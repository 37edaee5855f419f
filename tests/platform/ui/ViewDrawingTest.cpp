/*
 * Renders view trees to images with the host renderer and reads pixels back to check what controls
 * draw: a custom control's drawing order and graphics-state isolation, the toolkit controls' own
 * looks, dimmed disabled bar items, and table cell accessories and selection. The pixel helpers
 * turn points into device pixels with the image's scale; each test builds a small tree, lays it
 * out, renders it, mostly at scale 2, and compares colours within a small tolerance. The fixture
 * installs the Pango text measurer before each test and clears the current measurer after, so
 * controls can lay out text while the test runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/foundation/testing/TestSupport.h"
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
#include "platform/ui/controls/TableViewCell.h"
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
    // The row is y × scale device pixels down and the column x × scale across at 4 bytes a pixel;
    // at scale 2 the point (15, 27) is row 54, byte 120 of that row. Truncation means any position
    // inside a device pixel reads that pixel.
    const uint8_t* px =
        image.pixels() + size_t(p.y * image.scale()) * image.bytesPerRow() + size_t(p.x * image.scale()) * 4;
    // Red is read from the third byte and blue from the first, the reverse of the order swatch
    // writes.
    return {px[2], px[1], px[0]};
}

void expectNear(Rgb got, Rgb want, int tolerance, const std::string& where) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

// The brightest channel of any pixel in a rectangle (points).
int brightest(const Image& image, Rect r) {
    int most = 0;
    // Half-point steps reach each device pixel of a scale-2 image.
    for (float y = r.minY(); y < r.maxY(); y += 0.5f)
        for (float x = r.minX(); x < r.maxX(); x += 0.5f) {
            const Rgb p = at(image, {x, y});
            most = std::max({most, p.r, p.g, p.b});
        }
    return most;
}

// A square of one colour, 10 points.
graphics::ImagePtr swatch(Rgb colour) {
    // 10 by 10 pixels, 100 in all, written in RGBA order with full alpha.
    auto picture = Image::create(10, 10, graphics::PixelFormat::RGBA);
    for (int i = 0; i < 100; ++i) {
        uint8_t* px = picture->mutablePixels() + i * 4;
        px[0] = uint8_t(colour.r), px[1] = uint8_t(colour.g), px[2] = uint8_t(colour.b), px[3] = 255;
    }
    return picture;
}

// A control no toolkit file and no renderer code knows: a red disc with a count in white.
class Badge : public Control {
public:
    static std::shared_ptr<Badge> create(const Rect& frame) {
        return std::shared_ptr<Badge>(new Badge(frame));
    }

    // Draws only from its bounds and its own text layout, counting each call so a test can see how
    // often the renderer asks.
    void draw(graphics::DrawingContext& context) override {
        ++draws;
        const Rect b = bounds();
        context.setFillColor(Color::redColor());
        context.fillEllipseInRect(b);
        // Text is laid out across the disc's width with centred alignment, then placed so its
        // height is centred on midY.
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
    // Clears the current measurer again after each test.
    void TearDown() override { TextMeasurer::setCurrent(nullptr); }
    // A fresh renderer for each test.
    RendererPtr renderer = Renderer::create();
};

TEST_F(ViewDrawingTest, NewControlDrawsItselfOverItsBackgroundAndUnderItsSubviews) {
    auto root = View::create(Rect::make(0, 0, 60, 30));
    root->setBackgroundColor(Color::whiteColor());
    auto first = Badge::create(Rect::make(0, 0, 30, 30));
    auto second = Badge::create(Rect::make(30, 0, 30, 30));
    // 6 by 4 at (12, 2) inside the second badge, so x 42–48 and y 2–6 in the root, covering the
    // sample at (45, 4).
    auto sticker = View::create(Rect::make(12, 2, 6, 4));
    sticker->setBackgroundColor(Color::blueColor());
    second->addSubview(sticker);
    root->addSubview(first);
    root->addSubview(second);

    // Rendered twice so the second pass shows whether draw runs for every frame; the count checked
    // below is 2.
    renderer->render(*root, 2);
    const auto image = renderer->render(*root, 2);
    expectNear(at(*image, {1, 1}), {255, 255, 255}, 0, "background outside the disc");
    // Sample points near the bottom of each disc, clear of the white count.
    expectNear(at(*image, {15, 27}), {255, 0, 0}, 0, "first disc");
    // The first badge left alpha 0.1 and a 100-point translation behind; full-strength red here
    // shows that state was undone before the second badge drew.
    expectNear(at(*image, {45, 27}), {255, 0, 0}, 0, "second disc, untouched by what the first left behind");
    expectNear(at(*image, {45, 4}), {0, 0, 255}, 0, "subview over the disc");
    int white = 0;
    // Counts samples in the disc's centre with high green, which neither the red disc nor the
    // white background around it lacks only in the text; more than 10 means the white 7 was drawn.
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
    // Each case gives a control factory, the root background behind it, a point to sample and the
    // colour expected there within 3.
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
        // Each case renders on its own 200 by 40 root at scale 1, so sample points are device
        // pixels.
        auto root = View::create(Rect::make(0, 0, 200, 40));
        root->setBackgroundColor(c.background);
        auto view = c.make();
        root->addSubview(view);
        // Layout runs before rendering so controls that place their parts in layout have done so.
        root->layoutIfNeeded();
        expectNear(at(*renderer->render(*root, 1), c.at), c.want, 3, c.what);
    }
}

// A disabled item of any bar reads as one that cannot be touched: its title and its picture show
// dimmed, while an enabled twin beside it shows them at full strength.
TEST_F(ViewDrawingTest, BarsDrawTheirDisabledItemsDimmed) {
    struct Case {
        const char* what;
        bool navigationBar;
        bool picture;
    };
    // Every combination of bar kind and item kind.
    const Case cases[] = {{"toolbar, titles", false, false},
                          {"toolbar, pictures", false, true},
                          {"navigation bar, titles", true, false},
                          {"navigation bar, pictures", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The twins are made the same way, so only the enabled flag differs between them.
        auto make = [&] {
            return c.picture ? BarButtonItem::createWithImage(swatch({255, 0, 0}), BarButtonItemStyle::Plain)
                             : BarButtonItem::createWithTitle("Share", BarButtonItemStyle::Bordered);
        };
        auto enabled = make(), disabled = make();
        disabled->setEnabled(false);
        ViewPtr bar;
        if (c.navigationBar) {
            auto navigation = NavigationBar::create(Rect::make(0, 0, 200, 44));
            auto item = NavigationItem::create("");
            item->setLeftBarButtonItem(enabled);
            // Enabled on the left and disabled on the right, as in the toolbar, where a flexible
            // space pushes them apart.
            item->setRightBarButtonItem(disabled);
            navigation->setItems({item});
            bar = navigation;
        } else {
            auto toolbar = Toolbar::create(Rect::make(0, 0, 200, 44));
            toolbar->setItems(
                {enabled, BarButtonItem::createWithSystemItem(BarButtonSystemItem::FlexibleSpace), disabled});
            bar = toolbar;
        }
        bar->layoutIfNeeded();
        const auto image = renderer->render(*bar, 2);
        // The checks need both items' views, which the layout above is expected to have made.
        ASSERT_TRUE(enabled->view() && disabled->view());
        const Rect on = enabled->view()->frame(), off = disabled->view()->frame();
        if (c.picture) {
            expectNear(at(*image, {on.midX(), on.midY()}), {255, 0, 0}, 3, "the enabled picture");
            const Rgb dimmed = at(*image, {off.midX(), off.midY()});
            // Red below 200 and green above 40 means the picture is mixed with the bar's colour
            // rather than drawn at full strength.
            EXPECT_LT(dimmed.r, 200) << "the disabled picture, blended into the bar";
            EXPECT_GT(dimmed.g, 40);
        } else {
            EXPECT_GT(brightest(*image, on), 245) << "the enabled title in white";
            EXPECT_LT(brightest(*image, off), 205) << "the disabled title dimmed";
            // The gap between the items, 5 points in from each, which shows only the bar itself.
            const Rect between =
                Rect::make(on.maxX() + 5, off.minY(), off.minX() - on.maxX() - 10, off.height());
            EXPECT_GT(brightest(*image, off), brightest(*image, between) + 20) << "but still drawn";
        }
    }
}

// A row that leads further shows its chevron; a selected row is filled with its selection colour,
// its title and chevron in white, and an animated deselection fades the colour out.
TEST_F(ViewDrawingTest, TableCellsDrawTheirDisclosureMarkAndTheirSelection) {
    // Manual clock for the animated deselection at the end; useSystemClock at the end of the test
    // puts the real clock back.
    const auto clock = foundation::testing::useManualClock();
    using Accessory = TableViewCellAccessoryType;
    using Selection = TableViewCellSelectionStyle;
    struct Case {
        const char* what;
        Accessory accessory;
        Selection style;
        bool selected;
        Rgb fill;
        bool chevron;
    };
    const Rgb white{255, 255, 255}, blue{5, 115, 237}, grey{153, 153, 153};
    const Case cases[] = {
        {"leads further", Accessory::DisclosureIndicator, Selection::Blue, false, white, true},
        {"plain", Accessory::None, Selection::Blue, false, white, false},
        {"selected, blue", Accessory::DisclosureIndicator, Selection::Blue, true, blue, true},
        {"selected, grey", Accessory::None, Selection::Gray, true, grey, false},
        {"selected, but selection style none", Accessory::DisclosureIndicator, Selection::None, true, white,
         true},
    };
    const Rect box = Rect::make(170, 10, 20, 24);  // the accessory area of a 200 x 44 row
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cell = TableViewCell::create(TableViewCellStyle::Value1, "cell");
        cell->setFrame(Rect::make(0, 0, 200, 44));
        cell->textLabel()->setText("Tell a Friend");
        cell->setAccessoryType(c.accessory);
        cell->setSelectionStyle(c.style);
        cell->setSelected(c.selected);
        cell->layoutIfNeeded();
        const auto image = renderer->render(*cell, 2);
        // (4, 4) is near the row's corner, away from label and accessory, so it shows the plain
        // fill.
        expectNear(at(*image, {4, 4}), c.fill, 3, "the row's fill");
        int mark = 0;
        for (float y = box.minY(); y < box.maxY(); y += 0.5f)
            for (float x = box.minX(); x < box.maxX(); x += 0.5f) {
                const Rgb p = at(*image, {x, y});
                // A sample counts when its red and blue together differ from the fill by more than
                // 100; more than 10 such samples is taken as a drawn chevron.
                mark += std::abs(p.r - c.fill.r) + std::abs(p.b - c.fill.b) > 100;
            }
        EXPECT_EQ(mark > 10, c.chevron) << mark;
        if (c.chevron) {
            // A sample three points right of the box centre, where the chevron is expected.
            const Rgb tip = at(*image, {box.midX() + 3, box.midY()});
            // Red 5 only matches the blue fill; white is 255 and grey 153.
            if (c.fill.r == blue.r) {
                EXPECT_GT(tip.r, 200) << "a white chevron on the selection";
                EXPECT_GT(brightest(*image, cell->textLabel()->frame()), 250) << "a white title";
            } else {
                EXPECT_LT(tip.r, 200) << "a grey chevron";
            }
        }
    }

    // Deselected with animation, the colour and the white title stay at first and are gone when the
    // fade ends.
    auto cell = TableViewCell::create(TableViewCellStyle::Default, "cell");
    cell->setFrame(Rect::make(0, 0, 200, 44));
    cell->textLabel()->setText("Tell a Friend");
    cell->setSelected(true);
    // Deselects with animation right after selecting, before any clock time passes.
    cell->setSelected(false, true);
    cell->layoutIfNeeded();
    const auto fading = renderer->render(*cell, 2);
    // The blue fill has red 5, so a corner more than 100 below white in red means the colour is
    // still there.
    EXPECT_GT(255 - at(*fading, {4, 4}).r, 100) << "still lit when the fade starts";
    EXPECT_GT(brightest(*fading, cell->textLabel()->frame()), 250) << "the title still white";
    // Just past the fade's duration; by then the corner is plain white again.
    foundation::testing::advanceClock(TableViewCell::kDeselectDuration + 0.1);
    expectNear(at(*renderer->render(*cell, 2), {4, 4}), white, 3, "the fade ended");
    foundation::testing::useSystemClock();
}

}  // namespace
}  // namespace ui
