#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/graphics/Image.h"

constexpr int kStillWidth = 3264, kStillHeight = 2448;  // 8 megapixels, 4:3

// A photo-like picture: smooth gradients across and down in the first two channels, `third(x, y)` in
// the third, opaque. What the third channel holds decides how much work the codecs get.
template <typename Third>
graphics::ImagePtr gradientPicture(int width, int height, graphics::PixelFormat format, Third third) {
    auto image = graphics::Image::create(width, height, format);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image->mutablePixels() + size_t(y) * image->bytesPerRow();
        for (int x = 0; x < width; ++x) {
            row[x * 4 + 0] = uint8_t((x * 255) / width);
            row[x * 4 + 1] = uint8_t((y * 255) / height);
            row[x * 4 + 2] = uint8_t(third(x, y));
            row[x * 4 + 3] = 255;
        }
    }
    return image;
}

// A camera still: BGRX with a smooth gradient and some texture, so the encoder has real work.
inline graphics::ImagePtr cameraStill() {
    static const graphics::ImagePtr still =
        gradientPicture(kStillWidth, kStillHeight, graphics::PixelFormat::BGRX,
                        [](int x, int y) { return ((x ^ y) & 31) * 8; });
    return still;
}
