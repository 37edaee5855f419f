#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/graphics/Image.h"

constexpr int kStillWidth = 3264, kStillHeight = 2448;  // 8 megapixels, 4:3

// A camera still: BGRX with a smooth gradient and some texture, so the encoder has real work.
inline graphics::ImagePtr cameraStill() {
    static const graphics::ImagePtr still = [] {
        auto image = graphics::Image::create(kStillWidth, kStillHeight, graphics::PixelFormat::BGRX);
        for (int y = 0; y < kStillHeight; ++y) {
            uint8_t* row = image->mutablePixels() + size_t(y) * image->bytesPerRow();
            for (int x = 0; x < kStillWidth; ++x) {
                row[x * 4 + 0] = uint8_t((x * 255) / kStillWidth);
                row[x * 4 + 1] = uint8_t((y * 255) / kStillHeight);
                row[x * 4 + 2] = uint8_t(((x ^ y) & 31) * 8);
                row[x * 4 + 3] = 255;
            }
        }
        return image;
    }();
    return still;
}
