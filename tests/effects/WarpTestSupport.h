#pragma once

#include <algorithm>
#include <cmath>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "tests/platform/gpu/GpuTestSupport.h"

// What the warp tests share: a picture that tells where a warp sampled it, and the GLSL vector
// arithmetic their references are written in. Kept in a namespace of its own, since the operators
// act on graphics::Point: a test takes them with `using namespace effects::test::warp` inside its
// own unnamed namespace.
namespace effects::test::warp {

// A picture whose red and green grow by 16 levels a pixel: linear sampling of it gives back the
// sampled position exactly (clamped at the edges), so every output pixel says where the warp
// looked in the input.
inline constexpr int kW = 16, kH = 12;
inline graphics::ImagePtr ramp() {
    return gpu::test::makeImage(kW, kH, [](int x, int y) {
        return gpu::test::Rgba{16 * x + 8, 16 * y + 8, 90, 255};
    });
}
inline gpu::test::Rgba rampAt(graphics::Point p) {
    const auto level = [](float u, int n) {
        return int(std::lround(std::clamp(16.0f * float(n) * u, 8.0f, 16.0f * float(n) - 8.0f)));
    };
    return {level(p.x, kW), level(p.y, kH), 90, 255};
}

inline graphics::Point operator+(graphics::Point a, graphics::Point b) {
    return {a.x + b.x, a.y + b.y};
}
inline graphics::Point operator-(graphics::Point a, graphics::Point b) {
    return {a.x - b.x, a.y - b.y};
}
inline graphics::Point operator*(graphics::Point a, float k) {
    return {a.x * k, a.y * k};
}
inline graphics::Point operator*(graphics::Point a, graphics::Point b) {
    return {a.x * b.x, a.y * b.y};
}
inline graphics::Point operator/(graphics::Point a, graphics::Point b) {
    return {a.x / b.x, a.y / b.y};
}
inline float length(graphics::Point a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
inline float distance(graphics::Point a, graphics::Point b) {
    return length(a - b);
}
inline float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace effects::test::warp
