#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/graphics/Image.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/platform/gpu/GpuTestSupport.h"

// CPU references of the effect shaders compute as the shaders do: single precision, GLSL's mod
// (glslMod) and the texture unit's bilinear sampling with the edges clamped.
namespace effects::test {

using Vec4 = std::array<float, 4>;

inline float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

inline gpu::test::Rgba toRgba(const Vec4& c) {
    auto level = [](float v) { return int(std::lround(clamp01(v) * 255.0f)); };
    return {level(c[0]), level(c[1]), level(c[2]), level(c[3])};
}

inline Vec4 inputAt(const graphics::Image& image, int x, int y) {
    x = std::clamp(x, 0, image.pixelWidth() - 1);
    y = std::clamp(y, 0, image.pixelHeight() - 1);
    const auto p = gpu::test::pixelAt(image, x, y);
    return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f};
}

// The input at texture coordinate (u, v), as GL_LINEAR with clamp to edge samples it.
inline Vec4 sample(const graphics::Image& image, float u, float v) {
    const float x = u * image.pixelWidth() - 0.5f, y = v * image.pixelHeight() - 0.5f;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    Vec4 out{};
    const Vec4 a = inputAt(image, x0, y0), b = inputAt(image, x0 + 1, y0), c = inputAt(image, x0, y0 + 1),
               d = inputAt(image, x0 + 1, y0 + 1);
    for (int i = 0; i < 4; ++i) {
        out[i] = (a[i] * (1 - fx) + b[i] * fx) * (1 - fy) + (c[i] * (1 - fx) + d[i] * fx) * fy;
    }
    return out;
}

// The texture coordinate of pixel (x, y)'s centre in a w x h output.
inline std::array<float, 2> coordinateOf(int x, int y, int w, int h) {
    return {(x + 0.5f) / float(w), (y + 0.5f) / float(h)};
}

// A smooth picture whose colour tells where it was sampled: red across, green down.
inline graphics::ImagePtr coordinateImage(int w, int h) {
    return gpu::test::makeImage(w, h, [w, h](int x, int y) {
        return gpu::test::Rgba{int(std::lround(255.0f * x / (w - 1))), int(std::lround(255.0f * y / (h - 1))),
                               128, 255};
    });
}

}  // namespace effects::test
