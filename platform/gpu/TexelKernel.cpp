#include "platform/gpu/TexelKernel.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace gpu {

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

std::string TexelKernel::fragmentShader() const {
    // Nine significant digits give back the very float, so the sum is the one the weights make.
    auto literal = [](float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", double(value));
        std::string s = text;
        if (s.find_first_of(".e") == std::string::npos) s += ".0";
        return s;
    };
    std::string source =
        "varying highp vec2 textureCoordinate;\n"
        "uniform sampler2D inputImageTexture;\n"
        "uniform highp vec2 texelStep;\n"
        "void main() {\n"
        "    highp vec4 sum = vec4(0.0);\n";
    for (size_t i = 0; i < offsets.size(); ++i) {
        source += "    sum += texture2D(inputImageTexture, textureCoordinate + texelStep * " +
                  literal(offsets[i]) + ") * " + literal(weights[i]) + ";\n";
    }
    source += "    gl_FragColor = sum;\n}\n";
    return source;
}

}  // namespace gpu
