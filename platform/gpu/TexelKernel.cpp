/*
 * Turns a one-axis run of weighted taps into weights on whole texels, and builds the GLSL programs
 * that sum such a kernel. expand scales the taps into texels, splits each tap that falls between
 * two texels as linear filtering would, and merges taps that land on the same texel. vertexShader
 * and fragmentShader are then chosen by the resulting texel count. Up to sixteen read positions
 * are computed per vertex and passed on as varyings; beyond that, each position is computed per
 * fragment.
 */
#include "platform/gpu/TexelKernel.h"

#include <cmath>
#include <map>

#include "platform/gpu/Program.h"

namespace gpu {

namespace {

// Below this a tap counts as lying on a texel, and an axis counts as unused.
constexpr float kNegligible = 1e-4f;  // of a texel, or of a weight

// Two read positions a varying: eight of them, all GL ES 2.0 promises, carry sixteen texels.
constexpr size_t kVaryingTexels = 16;

// The kernel's sources. TEXELS is the texel count, PAIRS the varyings that carry the read
// positions (TWICE_PAIRS offsets fill them), WHOLE_PAIRS those whose both halves are read.
const char* const kVaryingVertexShader = R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
uniform highp vec2 texelStep;
uniform highp float tapOffsets[TWICE_PAIRS];
varying highp vec4 taps[PAIRS];
void main() {
    gl_Position = position;
    highp vec2 c = inputTextureCoordinate.xy;
    for (int i = 0; i < PAIRS; ++i)
        taps[i] = vec4(c + texelStep * tapOffsets[2 * i], c + texelStep * tapOffsets[2 * i + 1]);
}
)";

// Sums whole pairs, then the odd last texel from the first half of the next varying. For example,
// 9 texels give PAIRS 5 and WHOLE_PAIRS 4, and the ninth weight is read at taps[4].xy.
const char* const kVaryingFragmentShader = R"(
uniform sampler2D inputImageTexture;
uniform highp float tapWeights[TEXELS];
varying highp vec4 taps[PAIRS];
void main() {
    highp vec4 sum = vec4(0.0);
    for (int i = 0; i < WHOLE_PAIRS; ++i) {
        sum += texture2D(inputImageTexture, taps[i].xy) * tapWeights[2 * i];
        sum += texture2D(inputImageTexture, taps[i].zw) * tapWeights[2 * i + 1];
    }
#if TEXELS > 2 * WHOLE_PAIRS
    sum += texture2D(inputImageTexture, taps[WHOLE_PAIRS].xy) * tapWeights[TEXELS - 1];
#endif
    gl_FragColor = sum;
}
)";

// Used past sixteen texels, where eight varyings cannot carry the positions; each read position is
// computed per fragment from textureCoordinate.
const char* const kArithmeticFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp vec2 texelStep;
uniform highp float tapOffsets[TEXELS];
uniform highp float tapWeights[TEXELS];
void main() {
    highp vec4 sum = vec4(0.0);
    for (int i = 0; i < TEXELS; ++i)
        sum += texture2D(inputImageTexture, textureCoordinate + texelStep * tapOffsets[i]) * tapWeights[i];
    gl_FragColor = sum;
}
)";

// The counts as preprocessor definitions ahead of the source.
std::string withCounts(size_t texels, const char* source) {
    // Pairs round up. For example, 9 texels give PAIRS 5, TWICE_PAIRS 10 and WHOLE_PAIRS 4.
    const size_t pairs = (texels + 1) / 2;
    return "#define TEXELS " + std::to_string(texels) + "\n#define PAIRS " + std::to_string(pairs) +
           "\n#define TWICE_PAIRS " + std::to_string(2 * pairs) + "\n#define WHOLE_PAIRS " +
           std::to_string(texels / 2) + "\n" + source;
}

}  // namespace

std::string TexelKernel::vertexShader(size_t texels) {
    // Past sixteen texels the default vertex shader is used, pairing with the arithmetic fragment
    // shader that reads textureCoordinate.
    return texels > kVaryingTexels ? kDefaultVertexShader : withCounts(texels, kVaryingVertexShader);
}

std::string TexelKernel::fragmentShader(size_t texels) {
    return withCounts(texels, texels > kVaryingTexels ? kArithmeticFragmentShader : kVaryingFragmentShader);
}

std::optional<TexelKernel> TexelKernel::expand(const AxisTaps& taps, int textureWidth, int textureHeight) {
    // An empty texture, or multiples and weights of different lengths, give no kernel.
    if (textureWidth <= 0 || textureHeight <= 0 || taps.multiples.size() != taps.weights.size())
        return std::nullopt;
    // The step in texels along each axis. For example, step.x 1/1280 on a 640-wide texture gives
    // across = 0.5.
    const float across = taps.step.x * float(textureWidth), down = taps.step.y * float(textureHeight);
    const bool alongX = std::fabs(down) < kNegligible, alongY = std::fabs(across) < kNegligible;
    // Both axes negligible means no step at all; neither negligible means the step is diagonal.
    if (alongX == alongY) return std::nullopt;  // diagonal, or no step at all
    const float texelsPerStep = alongX ? across : down;
    TexelKernel kernel;
    kernel.texelStep = alongX ? graphics::Point{1.0f / float(textureWidth), 0}
                              : graphics::Point{0, 1.0f / float(textureHeight)};
    // Keyed by texel offset, so offsets come out sorted and taps on one texel add into one weight.
    std::map<long, float> texels;
    for (size_t i = 0; i < taps.multiples.size(); ++i) {
        // For example, multiple -1 at 0.5 texels per step gives at = -0.5, below = -1 and fraction
        // 0.5, so half the weight goes to texel -1 and half to texel 0. A fraction within
        // kNegligible of 1 snaps to the next texel.
        const float at = taps.multiples[i] * texelsPerStep;
        float below = std::floor(at);
        float fraction = at - below;
        if (fraction > 1 - kNegligible) below += 1, fraction = 0;
        if (fraction < kNegligible) fraction = 0;
        texels[long(below)] += taps.weights[i] * (1 - fraction);
        if (fraction > 0) texels[long(below) + 1] += taps.weights[i] * fraction;
    }
    // Counted after merging, so taps that share a texel count once.
    if (texels.size() > size_t(kMaximumTexels)) return std::nullopt;
    for (const auto& [offset, weight] : texels) {
        kernel.offsets.push_back(float(offset));
        kernel.weights.push_back(weight);
    }
    return kernel;
}

}  // namespace gpu
