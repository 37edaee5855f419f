#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/foundation/testing/TestSupport.h"
#include "platform/graphics/Image.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/host/Renderer.h"
#include "platform/ui/testing/TestDriver.h"

namespace camera_testing {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The pixel under a point of a rendered window, at the centre of the device pixel it falls in.
inline Rgb pixelAt(const graphics::Image& image, graphics::Point p) {
    const std::uint8_t* px = image.pixels() + std::size_t(p.y * image.scale()) * image.bytesPerRow() +
                             std::size_t(p.x * image.scale()) * 4;
    return {px[2], px[1], px[0]};
}

// A black phone-sized window on a manual clock, driven like a user would, and rendered as the
// screen shows it.
class CameraViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = foundation::testing::useManualClock(100);
        window = ui::Window::create(graphics::Rect::make(0, 0, 320, 480));
        window->setBackgroundColor(graphics::Color::blackColor());
        window->makeKeyAndVisible();
        driver = ui::TestDriver::create(window);
    }
    void TearDown() override { foundation::testing::useSystemClock(); }

    graphics::ImagePtr render() {
        driver->pump();
        return renderer->render(*window, 1);
    }

    std::shared_ptr<foundation::ManualClock> clock;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TestDriver> driver;
    ui::RendererPtr renderer = ui::Renderer::create();
};

}  // namespace camera_testing
