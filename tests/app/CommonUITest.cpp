/*
 * Tests two CommonUI helpers. Sharing items reports false and presents nothing. The navigation
 * shadow is added as a subview that tracks its parent's width.
 */
#include <gtest/gtest.h>

#include "app/CommonUI.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/core/Window.h"

namespace {

TEST(CommonUITest, ThereIsNoSystemShareSheetSoNothingIsPresented) {
    foundation::testing::useManualClock();
    auto window = ui::Window::create(graphics::Rect::make(0, 0, 320, 568));
    auto screen = ui::ViewController::create();
    window->setRootViewController(screen);
    EXPECT_FALSE(CommonUI::showActivityViewControllerWithItems(
        {graphics::Image::create(2, 2, graphics::PixelFormat::BGRAPremultiplied)}, screen));
    // Pumping the main queue first means no deferred presentation is still pending when the check
    // runs.
    foundation::testing::pumpMainQueue();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    foundation::testing::useSystemClock();
}

TEST(CommonUITest, NavigationShadowSpansTheViewAndFollowsItsWidth) {
    auto view = ui::View::create(graphics::Rect::make(0, 0, 320, 100));
    CommonUI::addNavigationShadowViewTo(view, 44);
    ASSERT_EQ(view->subviews().size(), 1u);
    auto shadow = view->subviews()[0];
    // The shadow sits at the given offset of 44, is 8 high and spans the full 320 width.
    EXPECT_EQ(shadow->frame(), graphics::Rect::make(0, 44, 320, 8));
    // Widening the parent to 480 must widen the shadow with it.
    view->setFrame(graphics::Rect::make(0, 0, 480, 100));
    EXPECT_EQ(shadow->frame(), graphics::Rect::make(0, 44, 480, 8));
}

}  // namespace
