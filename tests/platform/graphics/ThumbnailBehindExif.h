#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/graphics/JpegCodec.h"

namespace graphics::testing {

// A photo as some cameras damage it: a blue 1600 x 1200 picture with a yellow disc in its middle, saved
// with EXIF, then a red 160 x 120 JPEG put right after the EXIF segment and that segment's length raised
// by two, so that it swallows the small picture's start-of-image marker. Read by the lengths alone, the
// file holds the red picture; the photo is the blue one.
struct ThumbnailBehindExif {
    static constexpr int kWidth = 1600, kHeight = 1200;
    static constexpr int kThumbnailWidth = 160, kThumbnailHeight = 120;

    static bool inDisc(int x, int y) { return std::hypot(x - kWidth / 2, y - kHeight / 2) < kHeight / 4; }

    // `profileSegments` colour-profile segments of 60000 bytes stand between the small picture and the
    // photo's own header, as such files often carry. The EXIF data holds `orientation`.
    static std::vector<uint8_t> bytes(int profileSegments = 0,
                                      ImageOrientation orientation = ImageOrientation::Up) {
        const auto photo = Image::create(kWidth, kHeight, PixelFormat::RGBA);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* p = photo->mutablePixels() + size_t(y) * photo->bytesPerRow();
            for (int x = 0; x < kWidth; ++x, p += 4) {
                const bool disc = inDisc(x, y);
                p[0] = disc ? 250 : 20, p[1] = disc ? 220 : 40, p[2] = disc ? 20 : 230, p[3] = 255;
            }
        }
        const auto red = Image::create(kThumbnailWidth, kThumbnailHeight, PixelFormat::RGBA);
        for (size_t i = 0; i < size_t(kThumbnailWidth) * kThumbnailHeight; ++i) {
            uint8_t* p = red->mutablePixels() + i * 4;
            p[0] = 230, p[1] = 20, p[2] = 20, p[3] = 255;
        }
        std::vector<uint8_t> file = JpegCodec::encode(*photo->withScaleAndOrientation(1, orientation), 0.9f);
        const std::vector<uint8_t> thumbnail = JpegCodec::encode(*red, 0.9f);
        // The encoder writes JFIF's segment first, then EXIF's.
        const size_t exif = 4 + (size_t(file[4]) << 8 | file[5]);
        if (file[exif + 1] != 0xE1) return {};
        const size_t length = size_t(file[exif + 2]) << 8 | file[exif + 3];
        std::vector<uint8_t> inserted = thumbnail;
        for (int i = 0; i < profileSegments; ++i) {
            inserted.insert(inserted.end(), {0xFF, 0xE2, uint8_t(60002 >> 8), uint8_t(60002 & 0xFF)});
            inserted.insert(inserted.end(), 60000, 0x20);
        }
        file.insert(file.begin() + long(exif + 2 + length), inserted.begin(), inserted.end());
        file[exif + 2] = uint8_t((length + 2) >> 8), file[exif + 3] = uint8_t(length + 2);
        return file;
    }
};

}  // namespace graphics::testing
