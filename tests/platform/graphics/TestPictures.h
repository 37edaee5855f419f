#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/Image.h"

namespace graphics::testing {

using Rgb = std::array<int, 3>;

// BGRAPremultiplied (opaque) picture whose four quadrants are red, green, blue and white, in reading order.
inline ImagePtr quadrantPicture(int width, int height) {
    auto image = Image::create(width, height, PixelFormat::BGRAPremultiplied);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            const Rgb c = !bottom ? (right ? Rgb{0, 255, 0} : Rgb{255, 0, 0})
                                  : (right ? Rgb{255, 255, 255} : Rgb{0, 0, 255});
            uint8_t* p = image->mutablePixels() + size_t(y) * image->bytesPerRow() + size_t(x) * 4;
            p[0] = uint8_t(c[2]), p[1] = uint8_t(c[1]), p[2] = uint8_t(c[0]), p[3] = 255;
        }
    }
    return image;
}

// Where the shown pixel (x, y) is stored for an EXIF orientation, written from the EXIF definitions (6: the
// stored picture must be turned a quarter clockwise to show; 8: counter-clockwise; 5 transpose; 7
// transverse).
inline std::array<int, 2> storedPosition(int exif, int x, int y, int storedWidth, int storedHeight) {
    const int sw = storedWidth, sh = storedHeight;
    switch (exif) {
        case 2:
            return {sw - 1 - x, y};
        case 3:
            return {sw - 1 - x, sh - 1 - y};
        case 4:
            return {x, sh - 1 - y};
        case 5:
            return {y, x};
        case 6:
            return {y, sh - 1 - x};
        case 7:
            return {sw - 1 - y, sh - 1 - x};
        case 8:
            return {sw - 1 - y, x};
        default:
            return {x, y};
    }
}

// The stored pixels that, with this EXIF orientation, show as `shown`.
inline ImagePtr storedFor(const Image& shown, int exif) {
    const bool sideways = exif >= 5;
    const int sw = sideways ? shown.pixelHeight() : shown.pixelWidth();
    const int sh = sideways ? shown.pixelWidth() : shown.pixelHeight();
    auto stored = Image::create(sw, sh, shown.format(), 1, orientationFromExif(exif));
    for (int y = 0; y < shown.pixelHeight(); ++y) {
        for (int x = 0; x < shown.pixelWidth(); ++x) {
            const auto [u, v] = storedPosition(exif, x, y, sw, sh);
            const uint8_t* from = shown.pixels() + size_t(y) * shown.bytesPerRow() + size_t(x) * 4;
            uint8_t* to = stored->mutablePixels() + size_t(v) * stored->bytesPerRow() + size_t(u) * 4;
            for (int i = 0; i < 4; ++i) to[i] = from[i];
        }
    }
    return stored;
}

// RGB of a BGRA or BGRX pixel.
inline Rgb rgbAt(const Image& image, int x, int y) {
    const uint8_t* p = image.pixels() + size_t(y) * image.bytesPerRow() + size_t(x) * 4;
    if (image.format() == PixelFormat::RGBA || image.format() == PixelFormat::RGBAPremultiplied)
        return {p[0], p[1], p[2]};
    return {p[2], p[1], p[0]};
}

inline int alphaAt(const Image& image, int x, int y) {
    return image.pixels()[size_t(y) * image.bytesPerRow() + size_t(x) * 4 + 3];
}

inline int maxDifference(const Rgb& a, const Rgb& b) {
    int d = 0;
    for (int i = 0; i < 3; ++i) d = std::max(d, std::abs(a[i] - b[i]));
    return d;
}

// Largest channel difference over the whole picture; sizes must match.
inline int maxDifference(const Image& a, const Image& b) {
    int d = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x)
            d = std::max(d, maxDifference(rgbAt(a, x, y), rgbAt(b, x, y)));
    return d;
}

}  // namespace graphics::testing
