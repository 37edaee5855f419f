#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace gpu {

// Taps along one axis, `step` apart in texture coordinates, at multiples of it with weights.
struct AxisTaps {
    graphics::Point step;
    std::vector<float> multiples;
    std::vector<float> weights;
};

// The same sum read at texel centres only: a tap between two texels is the two texels weighted as
// linear filtering weighs them, and taps on one texel share its read. For a pass whose pixels sit
// on texel centres this is the filtered sum exactly, read without filtering: a software rasteriser
// filters a read at several times the cost of a plain one.
class TexelKernel {
public:
    // At most this many texels: nine taps, each between two texels.
    static constexpr int kMaximumTexels = 17;

    // Nothing when the step is not along one axis of `textureWidth` × `textureHeight` texels or
    // the taps reach more than kMaximumTexels texels.
    static std::optional<TexelKernel> expand(const AxisTaps& taps, int textureWidth, int textureHeight);

    // One texel along the axis, in texture coordinates, and the texels as multiples of it.
    graphics::Point texelStep;
    std::vector<float> offsets;
    std::vector<float> weights;

    // A program that reads a kernel of exactly `texels` texels: uniforms `texelStep`, `tapOffsets`
    // and `tapWeights`. The count is part of the source because a loop whose length is a uniform
    // costs a software rasteriser twice the reads; the read positions come from the vertex stage
    // as varyings where they fit in the eight that every GL ES 2.0 device has.
    static std::string vertexShader(size_t texels);
    static std::string fragmentShader(size_t texels);
};

}  // namespace gpu
