#pragma once

#include <optional>
#include <string>

#include "platform/media/CameraDescriptor.h"

namespace media {

// How a camera's sensor is mounted: the quarter turn, in degrees counter-clockwise (0, 90, 180 or
// 270), that stands its pictures upright for the portrait interface. Phone cameras are mounted
// turned; the driver reports it through V4L2_CID_CAMERA_SENSOR_ROTATION where it knows it. Webcams,
// video files and the test pattern are 0 unless $TWINKLENOOK_SENSOR_ROTATION says otherwise: one
// value for both cameras, or "back,front".
class SensorRotation {
public:
    // The override for `position` if the setting names one, else the device's own report, else 0.
    static int forCamera(const CameraDescriptor& descriptor);

    // The setting's value for `position`; nothing when it is unset. A value that is not a quarter
    // turn is refused with a warning, so a typo cannot turn every picture.
    static std::optional<int> overrideFor(CameraPosition position);
    static std::optional<int> parseOverride(const std::string& setting, CameraPosition position);
    // What the V4L2 node reports; nothing when it cannot be opened or has no such control.
    static std::optional<int> reportedBy(const std::string& node);
};

}  // namespace media
