/*
 * This test presents a popover from an anchor near the window's bottom edge. It checks that the
 * panel is placed above the anchor and inside the window, and that the content is shown in that
 * window. A tap outside the panel closes it, tells the delegate once, and after the fade marks the
 * content as gone and detaches it. Dismissing from code reports to no one.
 */
#include <gtest/gtest.h>

#include "platform/foundation/testing/TestSupport.h"
#include "platform/ui/controllers/PopoverController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/TestDriver.h"

namespace {

struct Delegate : ui::PopoverControllerDelegate {
    int dismissed = 0;
    void popoverControllerDidDismissPopover(ui::PopoverController&) override { ++dismissed; }
};

TEST(PopoverControllerTest, ATouchOutsideClosesItAndTellsTheDelegate) {
    // With the manual clock, the fades advance only when advanceClock is called, which makes the
    // appeared checks exact.
    foundation::testing::useManualClock();
    auto window = ui::Window::create(graphics::Rect::make(0, 0, 768, 1024));
    window->makeKeyAndVisible();
    auto anchor = ui::View::create(graphics::Rect::make(20, 900, 60, 60));
    window->addSubview(anchor);
    auto content = ui::ViewController::create();
    auto popover = ui::PopoverController::create(content);
    auto delegate = std::make_shared<Delegate>();
    popover->setDelegate(delegate);

    popover->presentPopoverFromRect(anchor->bounds(), anchor, ui::PopoverArrowDirectionAny, true);
    ASSERT_TRUE(popover->isPopoverVisible());
    foundation::testing::advanceClock(ui::PopoverController::kFadeDuration);
    EXPECT_TRUE(content->isAppeared());
    // No room below the anchor: the panel sits above it, inside the window.
    const auto panel = popover->panelView()->frame();
    // The anchor's top edge is at 900, so the panel must end at least 10 points above it.
    EXPECT_LE(panel.maxY(), 890);
    // The panel stays at least 5 points in from the window's left edge.
    EXPECT_GE(panel.minX(), 5);
    EXPECT_EQ(content->view()->window(), window);

    auto driver = ui::TestDriver::create(window);
    driver->tapAt({700, 100});
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(delegate->dismissed, 1);
    foundation::testing::advanceClock(ui::PopoverController::kFadeDuration);
    EXPECT_FALSE(content->isAppeared());
    EXPECT_EQ(content->view()->window(), nullptr);

    popover->presentPopoverFromRect(anchor->bounds(), anchor, ui::PopoverArrowDirectionAny, false);
    popover->dismissPopoverAnimated(false);  // closing in code tells no one
    EXPECT_EQ(delegate->dismissed, 1);
    // The window's only subview is the anchor again, so the panel was removed at once, without a
    // fade.
    EXPECT_EQ(window->subviews().size(), 1u);
    // The system clock is restored so other tests run in real time.
    foundation::testing::useSystemClock();
}

}  // namespace
