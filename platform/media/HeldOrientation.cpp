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

}  // namespace media
