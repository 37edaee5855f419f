#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "platform/foundation/testing/TemporaryHome.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/TestDriver.h"

namespace lens_preview_testing {

// The shared services these tests reach (settings, orientation) live in a private home and on a
// simulated accelerometer, set up before their first use in the process.
inline void useTestHome() {
    // Removed when the process ends.
    static const foundation::testing::TemporaryHome home("tn-preview");
    ::setenv("TWINKLENOOK_MOTION", "simulated", 1);
}

// A phone-sized window on a manual clock, with a driver.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        useTestHome();
        clock = foundation::testing::useManualClock(100);
        window = ui::Window::create(graphics::Rect::make(0, 0, 320, 480));
        window->makeKeyAndVisible();
        driver = ui::TestDriver::create(window);
    }
    void TearDown() override { foundation::testing::useSystemClock(); }

    std::shared_ptr<foundation::ManualClock> clock;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TestDriver> driver;
};

}  // namespace lens_preview_testing
