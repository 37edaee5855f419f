#include <gtest/gtest.h>

#include "platform/media/SensorRotation.h"

namespace {

using media::CameraPosition;
using media::SensorRotation;

// One value turns both cameras, two name the back and the front; anything but a quarter turn is
// refused rather than turning every picture by a typo.
TEST(SensorRotationTest, TheSettingNamesAQuarterTurnPerCamera) {
    struct Case {
        const char* setting;
        std::optional<int> back, front;
    };
    for (const Case& c :
         {Case{"90", 90, 90}, Case{"90,270", 90, 270}, Case{"0,180", 0, 180}, Case{"-90", 270, 270},
          Case{"450", 90, 90}, Case{"45", std::nullopt, std::nullopt}, Case{"90,", 90, std::nullopt},
          Case{"ninety", std::nullopt, std::nullopt}, Case{"90 ", std::nullopt, std::nullopt}}) {
        EXPECT_EQ(SensorRotation::parseOverride(c.setting, CameraPosition::Back), c.back) << c.setting;
        EXPECT_EQ(SensorRotation::parseOverride(c.setting, CameraPosition::Front), c.front) << c.setting;
    }
}

TEST(SensorRotationTest, OnlyTheSettingTurnsCamerasThatReportNothing) {
    media::CameraDescriptor pattern;
    ::unsetenv("TWINKLENOOK_SENSOR_ROTATION");
    EXPECT_EQ(SensorRotation::forCamera(pattern), 0);
    // A node that is not there reports nothing, so the webcam counts as upright.
    media::CameraDescriptor webcam{media::CameraDescriptor::Kind::Webcam, "/dev/video-none",
                                   CameraPosition::Back};
    EXPECT_EQ(SensorRotation::forCamera(webcam), 0);
    ::setenv("TWINKLENOOK_SENSOR_ROTATION", "270,90", 1);
    EXPECT_EQ(SensorRotation::forCamera(webcam), 270);
    pattern.position = CameraPosition::Front;
    EXPECT_EQ(SensorRotation::forCamera(pattern), 90);
    ::unsetenv("TWINKLENOOK_SENSOR_ROTATION");
}

}  // namespace
