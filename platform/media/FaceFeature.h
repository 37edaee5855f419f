#pragma once

#include "platform/graphics/Geometry.h"

namespace media {

// One face found in a picture, in the picture's pixels with the origin at the bottom left.
// The left eye is the one nearer the picture's left edge.
struct FaceFeature {
    graphics::Rect bounds;
    bool hasLeftEyePosition = false;
    graphics::Point leftEyePosition;
    bool hasRightEyePosition = false;
    graphics::Point rightEyePosition;
    bool hasMouthPosition = false;
    graphics::Point mouthPosition;
};

}  // namespace media
