/*
 * Finds an IIO accelerometer under a sysfs root and converts its raw axis readings into
 * accelerations in g along the screen's axes. The constructor reads the mount matrix once; each
 * read() then reads the three axes fresh from sysfs, scales them and rotates them through that
 * matrix.
 */
#include "platform/media/IioAccelerometer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace media {

namespace {

constexpr double kStandardGravity = 9.80665;

std::optional<double> readNumber(const std::filesystem::path& file) {
    std::ifstream in(file);
    double value = 0;
    if (in >> value) return value;
    return std::nullopt;
}

// The per-axis value if the driver has one, else the shared one, else `fallback`.
double axisValue(const std::filesystem::path& dir, char axis, const char* what, double fallback) {
    // Per-axis files win over the shared one, for example in_accel_x_scale before in_accel_scale.
    if (auto v = readNumber(dir / (std::string("in_accel_") + axis + "_" + what))) return *v;
    if (auto v = readNumber(dir / (std::string("in_accel_") + what))) return *v;
    return fallback;
}

}  // namespace

IioAccelerometer::IioAccelerometer(std::string path) : path_(std::move(path)) {
    // Only the first file that yields a line is parsed; the break stops the second file being
    // tried even when that line has fewer than nine numbers, which leaves the identity matrix in
    // place.
    for (const char* name : {"in_accel_mount_matrix", "mount_matrix"}) {
        std::ifstream in(std::filesystem::path(path_) / name);
        std::string text;
        if (!std::getline(in, text)) continue;
        // Commas and semicolons become spaces, so "0, 1, 0; -1, 0, 0; 0, 0, 1" parses as nine
        // row-major values.
        std::replace(text.begin(), text.end(), ',', ' ');
        std::replace(text.begin(), text.end(), ';', ' ');
        std::istringstream values(text);
        std::array<double, 9> m{};
        size_t n = 0;
        while (n < m.size() && values >> m[n]) ++n;
        if (n == m.size()) mount_ = m;
        break;
    }
}

std::optional<IioAccelerometer> IioAccelerometer::find(std::string root) {
    if (root.empty()) {
        const char* env = std::getenv("TWINKLENOOK_IIO_ROOT");
        root = env && *env ? env : kSysfsRoot;
    }
    std::error_code ec;
    std::vector<std::filesystem::path> candidates;
    // A missing or unreadable root sets ec and yields no entries, so find returns nothing instead
    // of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(root, ec))
        candidates.push_back(entry.path());
    // Sorting fixes the choice between several devices, since directory order is unspecified.
    std::sort(candidates.begin(), candidates.end());
    for (const auto& dir : candidates) {
        const bool complete = std::filesystem::exists(dir / "in_accel_x_raw", ec) &&
                              std::filesystem::exists(dir / "in_accel_y_raw", ec) &&
                              std::filesystem::exists(dir / "in_accel_z_raw", ec);
        if (complete) return IioAccelerometer(dir.string());
    }
    return std::nullopt;
}

std::optional<Acceleration> IioAccelerometer::read() const {
    const std::filesystem::path dir(path_);
    double chip[3];
    const char axes[3] = {'x', 'y', 'z'};
    for (int i = 0; i < 3; ++i) {
        const auto raw = readNumber(dir / (std::string("in_accel_") + axes[i] + "_raw"));
        if (!raw) return std::nullopt;
        // For example, raw 512 with offset 0 and scale 0.0191 gives about 9.78 m/s^2.
        chip[i] = (*raw + axisValue(dir, axes[i], "offset", 0)) * axisValue(dir, axes[i], "scale", 1);
    }
    double screen[3];
    for (int r = 0; r < 3; ++r)
        screen[r] = mount_[r * 3] * chip[0] + mount_[r * 3 + 1] * chip[1] + mount_[r * 3 + 2] * chip[2];
    // The chip reports the force holding the device up (m/s^2); the platform reports gravity in g.
    return Acceleration{-screen[0] / kStandardGravity, -screen[1] / kStandardGravity,
                        -screen[2] / kStandardGravity};
}

}  // namespace media
