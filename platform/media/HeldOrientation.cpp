#include "platform/media/HeldOrientation.h"

#include <cmath>

namespace media {

std::optional<HeldOrientation> heldOrientationFor(const Acceleration& g) {
    if (std::fabs(float(g.z)) > 0.8f) return g.z > 0 ? HeldOrientation::FaceDown : HeldOrientation::FaceUp;
    // -pi/2 when the device stands upright. Each input and the result rounded to single precision: a
    // reading just past a bound in double lands on it.
    const float a = float(std::atan2(double(float(g.y)), double(float(-g.x))));
    if (a >= -2.0f && a <= -1.0f) return HeldOrientation::Portrait;
    if (a >= -0.5f && a <= 0.5f) return HeldOrientation::LandscapeLeft;
    if (a >= 1.0f && a <= 2.0f) return HeldOrientation::PortraitUpsideDown;
    if (a <= -2.5f || a >= 2.5f) return HeldOrientation::LandscapeRight;
    return std::nullopt;
}

std::optional<int> interfaceOrientationFor(HeldOrientation held) {
    switch (held) {
        case HeldOrientation::Portrait:
            return 1;
        case HeldOrientation::PortraitUpsideDown:
            return 2;
        case HeldOrientation::LandscapeLeft:
            return 3;
        case HeldOrientation::LandscapeRight:
            return 4;
        case HeldOrientation::FaceUp:
        case HeldOrientation::FaceDown:
            break;
    }
    return std::nullopt;
}

}  // namespace media
