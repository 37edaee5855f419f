#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/media/Acceleration.h"

namespace media {

// A Linux industrial-I/O accelerometer read through sysfs (in_accel_{x,y,z}_raw, scale, offset and
// the mount matrix that turns the chip's axes into the screen's).
class IioAccelerometer {
public:
    static constexpr const char* kSysfsRoot = "/sys/bus/iio/devices";

    // The first device under `root` with all three axes; $TWINKLENOOK_IIO_ROOT overrides the default.
    static std::optional<IioAccelerometer> find(std::string root = {});

    // One reading turned into the platform's sign convention; nothing when the device cannot be read.
    std::optional<Acceleration> read() const;

    const std::string& path() const { return path_; }

private:
    explicit IioAccelerometer(std::string path);

    std::string path_;
    std::array<double, 9> mount_{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

}  // namespace media
