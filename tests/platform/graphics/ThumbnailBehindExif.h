#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/ExifOrientation.h"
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

    // The APP1 segment whose length swallows the small picture's start: the photo's own EXIF, or a second
    // APP1 segment after it, EXIF (saying upside down, orientation 3) or XMP, the photo's own then whole
    // or, last, with a length that runs ten bytes into the second.
    enum class Swallower { Exif, SecondExif, Xmp, SecondExifAfterABrokenOne };

    static bool inDisc(int x, int y) { return std::hypot(x - kWidth / 2, y - kHeight / 2) < kHeight / 4; }

    // `profileSegments` colour-profile segments of 60000 bytes stand between the small picture and the
    // photo's own header, as such files often carry. The photo's EXIF says `orientation`.
    static std::vector<uint8_t> bytes(int profileSegments = 0,
                                      ImageOrientation orientation = ImageOrientation::Up,
                                      Swallower swallower = Swallower::Exif) {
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
        const size_t afterExif = exif + 2 + (size_t(file[exif + 2]) << 8 | file[exif + 3]);
        std::vector<uint8_t> inserted;
        const bool second =
            swallower == Swallower::SecondExif || swallower == Swallower::SecondExifAfterABrokenOne;
        if (second) inserted = makeExifOrientationSegment(3);
        if (swallower == Swallower::Xmp) {
            const std::string packet =
                "http://ns.adobe.com/xap/1.0/" + std::string(1, '\0') +
                "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"/></x:xmpmeta>";
            inserted = {0xFF, 0xE1, uint8_t((packet.size() + 2) >> 8), uint8_t(packet.size() + 2)};
            inserted.insert(inserted.end(), packet.begin(), packet.end());
        }
        const size_t swallowing = swallower == Swallower::Exif ? exif : afterExif;
        if (swallower == Swallower::SecondExifAfterABrokenOne) {
            const size_t length = afterExif - exif - 2 + 10;
            file[exif + 2] = uint8_t(length >> 8), file[exif + 3] = uint8_t(length);
        }
        inserted.insert(inserted.end(), thumbnail.begin(), thumbnail.end());
        for (int i = 0; i < profileSegments; ++i) {
            inserted.insert(inserted.end(), {0xFF, 0xE2, uint8_t(60002 >> 8), uint8_t(60002 & 0xFF)});
            inserted.insert(inserted.end(), 60000, 0x20);
        }
        file.insert(file.begin() + long(afterExif), inserted.begin(), inserted.end());
        const size_t length = (size_t(file[swallowing + 2]) << 8 | file[swallowing + 3]) + 2;
        file[swallowing + 2] = uint8_t(length >> 8), file[swallowing + 3] = uint8_t(length);
        return file;
    }
};

}  // namespace graphics::testing
