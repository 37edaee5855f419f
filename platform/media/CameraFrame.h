#pragma once

#include "platform/graphics/Image.h"

namespace media {

// One video frame as the camera delivered it. The image reads the capture buffer itself (no copy)
// and keeps it alive until the last reference to the image goes; rows may be padded, so always
// step by bytesPerRow().
struct CameraFrame {
    graphics::ImagePtr image;
    double timestamp = 0;  // seconds since capture started
};

}  // namespace media
