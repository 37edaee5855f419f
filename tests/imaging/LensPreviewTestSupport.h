#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/testing/TestSupport.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/core/Window.h"

namespace lens_preview_testing {

// The shared services these tests reach (settings, orientation) live in a private home and on a
// simulated accelerometer, set up before their first use in the process.
inline void useTestHome() {
    // Removed when the process ends.
    struct Home {
        std::string dir = (std::filesystem::temp_directory_path() / "tn-preview-XXXXXX").string();
        bool made = ::mkdtemp(dir.data()) != nullptr;
        ~Home() {
            std::error_code ignored;
            if (made) std::filesystem::remove_all(dir, ignored);
        }
    };
    static const Home home;
    ASSERT_TRUE(home.made);
    ::setenv("TWINKLENOOK_HOME", home.dir.c_str(), 1);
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
