#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/ui/host/DeviceOrientationFeed.h"

namespace ui {
namespace {

TEST(DeviceOrientationFeed, ReadsGravityAsTheOrientationOfTheInterface) {
    struct Case {
        media::Acceleration gravity;
        std::optional<InterfaceOrientation> orientation;
    };
    const Case cases[] = {
        {{0, -1, 0}, InterfaceOrientation::Portrait},
        {{0, 1, 0}, InterfaceOrientation::PortraitUpsideDown},
        // The device's top to the left turns the interface the other way round.
        {{-1, 0, 0}, InterfaceOrientation::LandscapeRight},
        {{1, 0, 0}, InterfaceOrientation::LandscapeLeft},
        // Flat on its back or its face: no side is up.
        {{0, 0, -1}, std::nullopt},
        {{0.1, -0.5, 0.85}, std::nullopt},
        // Tilted back as far as a flat device, not further: still upright.
        {{0, -0.6, -0.8}, InterfaceOrientation::Portrait},
        // Halfway between portrait and landscape the answer would flicker: none.
        {{-0.7, -0.7, 0}, std::nullopt},
        {{0.7, 0.7, 0}, std::nullopt},
        // Read in single precision, as the orientation of photos is: the two never disagree near a
        // bound. 0.5 + 1e-9 rounds onto the landscape bound; a z of 0.8 + 1e-10 rounds onto 0.8, not flat.
        {{-std::cos(0.5 + 1e-9), std::sin(0.5 + 1e-9), 0}, InterfaceOrientation::LandscapeRight},
        {{-0.6, 0, 0.8 + 1e-10}, InterfaceOrientation::LandscapeRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gravity.x << "," << c.gravity.y << "," << c.gravity.z);
        EXPECT_EQ(DeviceOrientationFeed::orientationFor(c.gravity), c.orientation);
    }
}

}  // namespace
}  // namespace ui
