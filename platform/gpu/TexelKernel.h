#pragma once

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

    // A fragment shader that reads this kernel with its offsets and weights written in as
    // constants, one read after another in offset order; uniform `texelStep`. A loop over uniform
    // arrays costs a software rasteriser more than the reads themselves.
    std::string fragmentShader() const;
};

}  // namespace gpu
