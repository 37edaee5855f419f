#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/testing/TemporaryFolder.h"

namespace media::testing {

// A sysfs-like tree of IIO devices in a temporary folder, for the accelerometer to find and read.
// Files are replaced whole, as the sensor's sampling thread may read one at any moment.
class FakeIio {
public:
    std::filesystem::path device(const std::string& name) const {
        const auto dir = root_ / name;
        std::filesystem::create_directories(dir);
        return dir;
    }
    static void write(const std::filesystem::path& file, const std::string& text) {
        const std::filesystem::path part = file.string() + ".part";
        std::ofstream(part) << text << "\n";
        std::filesystem::rename(part, file);
    }
    // The raw readings of the three axes.
    static void hold(const std::filesystem::path& device, const std::string& x, const std::string& y,
                     const std::string& z = "0") {
        write(device / "in_accel_x_raw", x);
        write(device / "in_accel_y_raw", y);
        write(device / "in_accel_z_raw", z);
    }
    const std::filesystem::path& root() const { return root_; }

private:
    const foundation::testing::TemporaryFolder folder_{"tn-iio"};
    const std::filesystem::path root_ = folder_.path();
};

}  // namespace media::testing
