#pragma once

namespace media {

// Gravity in the device's axes, in units of g: x to the right, y to the top of the screen held in
// portrait, z out of the screen. Upright in portrait reads (0, -1, 0); face up reads (0, 0, -1).
struct Acceleration {
    double x = 0, y = 0, z = 0;
    bool operator==(const Acceleration&) const = default;
};

}  // namespace media
