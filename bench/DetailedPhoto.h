#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>

#include "InChild.h"
#include "tests/platform/graphics/EncodedJpeg.h"

constexpr int kDetailedPhotoSide = 10'000;  // 100 megapixels

// Smooth shapes, fine texture and sensor noise: nearly every block keeps coefficients in every scan.
inline std::array<uint8_t, 4> detailedPhotoPixel(int x, int y) {
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13, h *= 0x5bd1e995u, h ^= h >> 15;
    const int noise = int(h & 15) - 8;
    const double across = double(x) / kDetailedPhotoSide, down = double(y) / kDetailedPhotoSide;
    const double base = 128 + 90 * std::sin(across * 7) * std::cos(down * 5);
    const double texture = 20 * std::sin(x * 0.21) * std::sin(y * 0.17 + across * 30);
    const auto clamp = [](double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); };
    return {clamp(base + texture + noise), clamp(base * 0.8 + 30 + noise),
            clamp(255 - base + texture / 2 + noise), 0};
}

// The detailed photo saved progressive in full colour at quality 97, as image editors save large
// pictures, made in a child and handed to `write` there: its encoder's gigabyte stays out of this process.
inline void writeDetailedPhoto(const std::function<void(std::string_view jpeg)>& write) {
    inChild<long>([&] {
        const auto bytes = graphics::testing::EncodedJpeg{.width = kDetailedPhotoSide,
                                                          .height = kDetailedPhotoSide,
                                                          .sampling = {1, 1},
                                                          .progressive = true,
                                                          .quality = 97,
                                                          .pixel = detailedPhotoPixel}
                               .bytes();
        write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return 0L;
    });
}
