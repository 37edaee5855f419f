/*
 * Picks the quarter turn that stands a camera's pictures upright. An environment override comes
 * first, parsed per camera position; otherwise webcams ask their V4L2 node for the sensor-rotation
 * control; anything else is 0. Every value passes through quarterTurn, which accepts only whole
 * multiples of 90.
 */
#include "platform/media/SensorRotation.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>

#include "platform/foundation/Log.h"

namespace media {

namespace {

constexpr const char* kDomain = "media.camera";
constexpr const char* kSetting = "TWINKLENOOK_SENSOR_ROTATION";

std::optional<int> quarterTurn(const std::string& text) {
    int degrees = 0;
    const auto* end = text.data() + text.size();
    // The whole text must be a number: " 90" and "+90" fail, so "90, 180" gives no front value.
    const auto [stop, error] = std::from_chars(text.data(), end, degrees);
    if (error != std::errc{} || stop != end) return std::nullopt;
    // Normalised into 0..359: -90 becomes 270 and 450 becomes 90.
    degrees = ((degrees % 360) + 360) % 360;
    if (degrees % 90 != 0) return std::nullopt;
    return degrees;
}

}  // namespace

int SensorRotation::forCamera(const CameraDescriptor& descriptor) {
    if (const auto chosen = overrideFor(descriptor.position)) return *chosen;
    // Only webcam descriptors query the device at their location; other kinds are 0 without an
    // override.
    if (descriptor.kind != CameraDescriptor::Kind::Webcam) return 0;
    return reportedBy(descriptor.location).value_or(0);
}

std::optional<int> SensorRotation::overrideFor(CameraPosition position) {
    const char* setting = std::getenv(kSetting);
    // Unset or empty stays silent. A bad value warns on every call and falls back to the camera's
    // report.
    if (!setting || !*setting) return std::nullopt;
    const auto chosen = parseOverride(setting, position);
    if (!chosen)
        foundation::logWarning(kDomain, std::string(kSetting) +
                                            " is not 0, 90, 180 or 270 (or two of them "
                                            "as back,front); the camera's own report is used");
    return chosen;
}

std::optional<int> SensorRotation::parseOverride(const std::string& setting, CameraPosition position) {
    const auto comma = setting.find(',');
    if (comma == std::string::npos) return quarterTurn(setting);
    // Front reads everything after the first comma, any other position everything before it:
    // "90,180,270" gives back 90 and front a failure.
    return quarterTurn(position == CameraPosition::Front ? setting.substr(comma + 1)
                                                         : setting.substr(0, comma));
}

std::optional<int> SensorRotation::reportedBy(const std::string& node) {
    // Non-blocking so opening a busy node does not wait.
    const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    v4l2_control control{V4L2_CID_CAMERA_SENSOR_ROTATION, 0};
    const bool ok = ::ioctl(fd, VIDIOC_G_CTRL, &control) == 0;
    ::close(fd);
    if (!ok) return std::nullopt;
    // The driver's value passes the same quarter-turn check as the setting.
    return quarterTurn(std::to_string(control.value));
}

}  // namespace media
