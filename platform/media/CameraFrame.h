#pragma once

#include <algorithm>
#include <cmath>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace media {

// One video frame as the camera delivered it. The image reads the capture buffer itself (no copy)
// and keeps it alive until the last reference to the image goes; rows may be padded, so always
// step by bytesPerRow().
struct CameraFrame {
    graphics::ImagePtr image;
    double timestamp = 0;  // seconds since capture started
    // Width over height of one stored pixel, from the caps: a video stored at 1920 x 1080 with a
    // pixel aspect ratio of 3/4 shows at 4 : 3. 1 for square pixels.
    double pixelAspectRatio = 1;
};

// The size a picture of `width` x `height` pixels of that aspect shows at in square pixels: the
// height kept and the width stretched or squeezed, as GStreamer's scalers and sinks do.
inline graphics::Size squarePixelSize(int width, int height, double pixelAspectRatio) {
    if (!(pixelAspectRatio > 0) || !std::isfinite(pixelAspectRatio)) pixelAspectRatio = 1;
    return {std::max(1.0f, float(std::lround(width * pixelAspectRatio))), float(height)};
}

}  // namespace media
