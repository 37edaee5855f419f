#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "tests/platform/gpu/GpuTestSupport.h"

// What the shaders compute, done on the CPU in single precision, for comparing pixels.
namespace gpu::test {

using Colour = std::array<float, 4>;

// GLSL's mod: the result takes the sign of y, unlike std::fmod.
inline float glslMod(float x, float y) {
    return x - y * std::floor(x / y);
}

inline float luminance(const Colour& c) {
    return c[0] * 0.2125f + c[1] * 0.7154f + c[2] * 0.0721f;
}

inline Colour colourOf(const Rgba& p) {
    return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f};
}

// Float to an 8-bit level the way the framebuffer stores it: clamped, then rounded.
inline int levelOf(float v) {
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

inline Rgba rgbaOf(const Colour& c) {
    return {levelOf(c[0]), levelOf(c[1]), levelOf(c[2]), levelOf(c[3])};
}

// The texel the shader's texture2D sees at the pixel's own centre, clamped at the edges.
inline Colour texelAt(const std::function<Rgba(int, int)>& picture, int w, int h, int x, int y) {
    return colourOf(picture(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)));
}

// Linear filtering with clamp-to-edge at texture coordinates (u, v).
inline Colour sampleLinear(const std::function<Rgba(int, int)>& picture, int w, int h, float u, float v) {
    const float px = u * float(w) - 0.5f, py = v * float(h) - 0.5f;
    const int x0 = int(std::floor(px)), y0 = int(std::floor(py));
    const float fx = px - float(x0), fy = py - float(y0);
    Colour out{};
    for (int c = 0; c < 4; ++c) {
        const float top =
            texelAt(picture, w, h, x0, y0)[c] * (1 - fx) + texelAt(picture, w, h, x0 + 1, y0)[c] * fx;
        const float bottom =
            texelAt(picture, w, h, x0, y0 + 1)[c] * (1 - fx) + texelAt(picture, w, h, x0 + 1, y0 + 1)[c] * fx;
        out[c] = top * (1 - fy) + bottom * fy;
    }
    return out;
}

}  // namespace gpu::test
