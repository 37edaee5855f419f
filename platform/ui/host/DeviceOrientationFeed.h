#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "platform/media/Acceleration.h"
#include "platform/ui/core/InterfaceOrientation.h"

namespace media {
class MotionSensor;
}

namespace ui {

// Brings the device's turns to the toolkit. Every reading of the motion sensor, from an
// accelerometer or simulated, is read here as an interface orientation, and each change goes to
// Application::deviceOrientationDidChange on the main queue, so the screen in front turns with
// the device whatever the source of the readings. Readings arrive on the sensor's thread (or on
// the thread that sets a simulated one); the last orientation they asked for is atomic.
class DeviceOrientationFeed {
public:
    static std::unique_ptr<DeviceOrientationFeed> start(std::shared_ptr<media::MotionSensor> sensor);
    ~DeviceOrientationFeed();

    // The interface orientation that gravity in the screen's axes asks for; nothing while the device
    // lies flat or is held between two orientations, where the answer would flicker.
    static std::optional<InterfaceOrientation> orientationFor(const media::Acceleration& gravity);

private:
    explicit DeviceOrientationFeed(std::shared_ptr<media::MotionSensor> sensor)
        : sensor_(std::move(sensor)) {}

    std::shared_ptr<media::MotionSensor> sensor_;
    int observer_ = 0;
};

}  // namespace ui
