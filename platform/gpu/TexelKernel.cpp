#include "platform/gpu/TexelKernel.h"

#include <cmath>
#include <map>

namespace gpu {

const char* const TexelKernel::kFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp vec2 texelStep;
uniform highp float tapOffsets[17];
uniform highp float tapWeights[17];
uniform int tapCount;
void main() {
    highp vec4 sum = vec4(0.0);
    for (int i = 0; i < 17; ++i) {
        if (i >= tapCount) break;
        sum += texture2D(inputImageTexture, textureCoordinate + texelStep * tapOffsets[i]) * tapWeights[i];
    }
    gl_FragColor = sum;
}
)";

namespace {

constexpr float kNegligible = 1e-4f;  // of a texel, or of a weight

}  // namespace

std::optional<TexelKernel> TexelKernel::expand(const AxisTaps& taps, int textureWidth, int textureHeight) {
    if (textureWidth <= 0 || textureHeight <= 0 || taps.multiples.size() != taps.weights.size())
        return std::nullopt;
    const float across = taps.step.x * float(textureWidth), down = taps.step.y * float(textureHeight);
    const bool alongX = std::fabs(down) < kNegligible, alongY = std::fabs(across) < kNegligible;
    if (alongX == alongY) return std::nullopt;  // diagonal, or no step at all
    const float texelsPerStep = alongX ? across : down;
    TexelKernel kernel;
    kernel.texelStep = alongX ? graphics::Point{1.0f / float(textureWidth), 0}
                              : graphics::Point{0, 1.0f / float(textureHeight)};
    std::map<long, float> texels;
    for (size_t i = 0; i < taps.multiples.size(); ++i) {
        const float at = taps.multiples[i] * texelsPerStep;
        float below = std::floor(at);
        float fraction = at - below;
        if (fraction > 1 - kNegligible) below += 1, fraction = 0;
        if (fraction < kNegligible) fraction = 0;
        texels[long(below)] += taps.weights[i] * (1 - fraction);
        if (fraction > 0) texels[long(below) + 1] += taps.weights[i] * fraction;
    }
    if (texels.size() > size_t(kMaximumTexels)) return std::nullopt;
    for (const auto& [offset, weight] : texels) {
        kernel.offsets.push_back(float(offset));
        kernel.weights.push_back(weight);
    }
    return kernel;
}

}  // namespace gpu
