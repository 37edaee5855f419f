/*
 * These tests check two things about Label and ImageView. A Label shrinks its effective font to
 * fit its frame's width only while fitting is switched on. That shrinking stops at the minimum
 * size, never enlarges the font, and follows whichever TextMeasurer is current. ImageView places
 * an image in its bounds according to its content mode, and sizes itself to the image's size in
 * points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/core/TextMeasurer.h"

namespace ui {
namespace {

using graphics::Rect;
using graphics::Size;

TEST(Label, ShrinksToFitItsWidthOnlyWhenAskedAndNotBelowTheMinimum) {
    // The built-in measure: 10 characters of a 20-point bold face are 110 points wide.
    auto label = Label::create(Rect::make(0, 0, 55, 30));
    label->setFont(Font::boldSystemFont(20));
    label->setText("0123456789");
    EXPECT_FLOAT_EQ(label->effectiveFont().pointSize, 20);

    label->setAdjustsFontSizeToFitWidth(true);
    // 110 points of text in a 55-point frame scales the font by 55/110, so 20 becomes 10.
    EXPECT_FLOAT_EQ(label->effectiveFont().pointSize, 10);
    label->setMinimumFontSize(14);
    // The minimum clamps the shrunk size from 10 up to 14, even though the text then overflows.
    EXPECT_FLOAT_EQ(label->effectiveFont().pointSize, 14);
    label->setFrame(Rect::make(0, 0, 500, 30));
    // At 500 points wide, 110 points already fits, so the set size of 20 stays.
    EXPECT_FLOAT_EQ(label->effectiveFont().pointSize, 20);  // fits: never enlarged

    // A renderer's measurer replaces the estimate.
    struct Wide : TextMeasurer {
        Size sizeOfText(std::string_view, const Font& f) const override {
            return {f.pointSize * 100, f.pointSize};
        }
    };
    TextMeasurer::setCurrent(std::make_shared<Wide>());
    // Wide measures 20 × 100 = 2000 points, which is far over 500, so the size is clamped to the
    // minimum of 14.
    EXPECT_FLOAT_EQ(label->effectiveFont().pointSize, 14);
    TextMeasurer::setCurrent(nullptr);
    // Clearing the measurer brings back the built-in measure, which is 110 at size 20 and fits in
    // 500.
    EXPECT_FLOAT_EQ(label->effectiveFont().pointSize, 20);
}

TEST(Label, ShrunkTextFitsEvenWhenWidthsDoNotScaleExactly) {
    // Hinting rounds advances, so a size scaled from one measure can still be too wide.
    struct Hinted : TextMeasurer {
        Size sizeOfText(std::string_view, const Font& f) const override {
            // At 17 this gives 17 × 12 + 3 = 207. Scaling by 190/207 gives about 15.6, which
            // measures 16 × 12 + 3 = 195 and is still over 190.
            return {std::ceil(f.pointSize) * 12 + 3, f.pointSize};
        }
    };
    TextMeasurer::setCurrent(std::make_shared<Hinted>());
    auto label = Label::create(Rect::make(0, 0, 190, 30));
    label->setFont(Font::boldSystemFont(17));
    label->setText("Also Save to PhotoAlbum");
    label->setAdjustsFontSizeToFitWidth(true);
    const Font shrunk = label->effectiveFont();
    EXPECT_LT(shrunk.pointSize, 17);
    // The check measures with the same Hinted measurer, so the shrunk font must really fit.
    EXPECT_LE(TextMeasurer::current()->sizeOfText(label->text(), shrunk).width, 190);
    // The measurer is reset so later tests get the built-in measure.
    TextMeasurer::setCurrent(nullptr);
}

TEST(ImageView, LaysTheImageIntoItsBoundsByContentMode) {
    const Size image{200, 100};
    const Rect bounds = Rect::make(0, 0, 100, 100);
    struct Case {
        ContentMode mode;
        Rect expected;
    };
    // A 200×100 image goes into 100×100 bounds. Aspect fit scales by 0.5 to 100×50 and centres it
    // at y 25. Aspect fill scales by 1 and centres it at x −50. Center does the same without
    // scaling. BottomRight puts the image's right edge at 100, so x is −100.
    for (const auto& c : {Case{ContentMode::ScaleToFill, Rect::make(0, 0, 100, 100)},
                          Case{ContentMode::ScaleAspectFit, Rect::make(0, 25, 100, 50)},
                          Case{ContentMode::ScaleAspectFill, Rect::make(-50, 0, 200, 100)},
                          Case{ContentMode::Center, Rect::make(-50, 0, 200, 100)},
                          Case{ContentMode::TopLeft, Rect::make(0, 0, 200, 100)},
                          Case{ContentMode::BottomRight, Rect::make(-100, 0, 200, 100)}}) {
        EXPECT_EQ(ImageView::imageRectFor(image, bounds, c.mode), c.expected) << static_cast<int>(c.mode);
    }

    // A picture at scale 2 is half as many points; sizing to fit uses its size in points.
    auto picture = graphics::Image::create(64, 32, graphics::PixelFormat::RGBA, 2);
    // 64×32 pixels at scale 2 gives a frame of 32×16 points.
    auto view = ImageView::createWithImage(picture);
    EXPECT_EQ(view->frame(), Rect::make(0, 0, 32, 16));
    view->setFrame(Rect::make(5, 5, 1, 1));
    // sizeToFit keeps the origin (5, 5) and replaces only the size.
    view->sizeToFit();
    EXPECT_EQ(view->frame(), Rect::make(5, 5, 32, 16));
    EXPECT_EQ(view->visibleImage(), picture);
}

}  // namespace
}  // namespace ui
