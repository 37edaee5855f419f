/*
 * Base fixture for UI tests: a manual clock is installed before the 320 by 480 key window and its
 * driver are made, and TearDown restores the system clock so later tests see real time.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/testing/TestSupport.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/TestDriver.h"

namespace ui::testing {

// A phone-sized window on a manual clock, with a driver.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = foundation::testing::useManualClock(100);
        window = Window::create(graphics::Rect::make(0, 0, 320, 480));
        window->makeKeyAndVisible();
        driver = TestDriver::create(window);
    }
    void TearDown() override { foundation::testing::useSystemClock(); }

    std::shared_ptr<foundation::ManualClock> clock;
    std::shared_ptr<Window> window;
    std::shared_ptr<TestDriver> driver;
};

}  // namespace ui::testing
