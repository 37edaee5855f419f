/*
 * Tests the layout helpers that place a view or an image view inside its superview: margin fit,
 * aspect fit of an image, bounded fit that never enlarges, fill, and autoresizing. Each test adds
 * the view to a superview, calls one helper and compares the resulting frame with an exact
 * rectangle, so any change in rounding shows up here.
 */
#include <gtest/gtest.h>

#include "app/ViewLayoutHelpers.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/core/View.h"

namespace {

using graphics::Rect;

TEST(ViewLayoutHelpersTest, MarginFitMatchesTheWorkedExamples) {
    struct Case {
        Rect superFrame;
        graphics::Size view;
        Rect expected;
    };
    // The second case is portrait, so height limits the fit instead of width; the third case
    // differs from the first only in screen height, and its y moves by 44, which is half of 568 −
    // 480.
    for (const auto& c : {Case{Rect::make(0, 0, 320, 480), {960, 720}, Rect::make(8, 103, 305, 229)},
                          Case{Rect::make(0, 0, 320, 480), {720, 1280}, Rect::make(42, 8, 236, 420)},
                          Case{Rect::make(0, 0, 320, 568), {960, 720}, Rect::make(8, 147, 305, 229)}}) {
        auto super = ui::View::create(c.superFrame);
        auto view = ui::View::create(Rect{{0, 0}, c.view});
        super->addSubview(view);
        // The same insets are used in every case, so only the superview and view sizes vary.
        layoutToFitToSuperViewWithMargin(*view, graphics::EdgeInsets{5, 5, 50, 5});
        EXPECT_EQ(view->frame(), c.expected);
    }
}

TEST(ViewLayoutHelpersTest, FitFillAndBoundedFitOfAnImage) {
    auto super = ui::View::create(Rect::make(40, 60, 320, 480));  // its origin is never added
    auto imageView = ui::ImageView::create(Rect::make(0, 0, 10, 10));
    super->addSubview(imageView);

    layoutImageSizeToFitToSuperView(*imageView);  // no image: nothing happens
    EXPECT_EQ(imageView->frame(), Rect::make(0, 0, 10, 10));

    imageView->setImage(graphics::Image::create(100, 50, graphics::PixelFormat::BGRAPremultiplied));
    layoutImageSizeToFitToSuperView(*imageView);
    // A 100×50 image in 320×480 fits to a width of 320 and a height of 160, centred at y = (480 −
    // 160) / 2 = 160; the superview's origin of 40,60 is not added.
    EXPECT_EQ(imageView->frame(), Rect::make(0, 160, 320, 160));  // small images grow
    layoutToFitToSuperViewWithResizeWithoutOutbound(*imageView);
    // The bounded fit keeps 100×50 and only centres it: x = (320 − 100) / 2 = 110, y = (480 − 50)
    // / 2 = 215.
    EXPECT_EQ(imageView->frame(), Rect::make(110, 215, 100, 50));  // but not here

    auto view = ui::View::create(Rect::make(0, 0, 100, 50));
    super->addSubview(view);
    layoutToFillToSuperView(*view);
    // Fill covers the bounds while keeping 2:1: height 480 gives width 960, centred at x = (320 −
    // 960) / 2 = −320.
    EXPECT_EQ(view->frame(), Rect::make(-320, 0, 960, 480));
    // Fill turns subview autoresizing off, and the autoresizing helper turns it back on while
    // setting the frame to the full bounds.
    EXPECT_FALSE(view->autoresizesSubviews());
    layoutToAutoresizingToSuperView(*view);
    EXPECT_EQ(view->frame(), Rect::make(0, 0, 320, 480));
    EXPECT_TRUE(view->autoresizesSubviews());
}

TEST(ViewLayoutHelpersTest, ImageMarginFitKeepsWithinTheImagesOwnSize) {
    auto super = ui::View::create(Rect::make(0, 0, 320, 480));
    auto imageView = ui::ImageView::create();
    super->addSubview(imageView);
    // The image is set before the helper runs, so the image's own size bounds the fit.
    imageView->setImage(graphics::Image::create(200, 100, graphics::PixelFormat::BGRAPremultiplied));
    // The height follows the image's 2:1 shape, with 195 / 2 = 97.5 coming out as 98.
    layoutToFitToSuperViewWithMargin(*imageView, graphics::EdgeInsets{5, 5, 50, 5});
    // Width: the smaller of 310 and 200, less the area's x of 5.
    EXPECT_EQ(imageView->frame(), Rect::make(63, 169, 195, 98));
}

}  // namespace
