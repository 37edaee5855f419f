/*
 * Builds a two-pass Gaussian blur that uses the same vertex and fragment shaders in both passes,
 * with the texel offset uniforms choosing each pass's axis. The blur size is set in both passes
 * together, and axisTaps describes the same five fetches as offsets and weights along the pass's
 * axis.
 */
#include "platform/gpu/FastBlurFilter.h"

namespace gpu {

// A linear fetch at 1 + w2 / (w1 + w2) texels reads taps 1 and 2 in the ratio of their weights,
// so 1.3846 and 3.2308 texels out (with weights w1 + w2 and w3 + w4) give the nine-tap kernel.
const char* const FastBlurFilter::kVertexShader = R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
uniform highp float blurSize;
varying highp vec2 blurCoordinates[5];
void main() {
    gl_Position = position;
    highp vec2 step = vec2(texelWidthOffset, texelHeightOffset) * blurSize;
    blurCoordinates[0] = inputTextureCoordinate.xy;
    blurCoordinates[1] = inputTextureCoordinate.xy + step * 1.3846153846;
    blurCoordinates[2] = inputTextureCoordinate.xy - step * 1.3846153846;
    blurCoordinates[3] = inputTextureCoordinate.xy + step * 3.2307692308;
    blurCoordinates[4] = inputTextureCoordinate.xy - step * 3.2307692308;
}
)";

const char* const FastBlurFilter::kFragmentShader = R"(
uniform sampler2D inputImageTexture;
varying highp vec2 blurCoordinates[5];
void main() {
    highp vec4 sum = texture2D(inputImageTexture, blurCoordinates[0]) * 0.2270270270;
    sum += texture2D(inputImageTexture, blurCoordinates[1]) * 0.3162162162;
    sum += texture2D(inputImageTexture, blurCoordinates[2]) * 0.3162162162;
    sum += texture2D(inputImageTexture, blurCoordinates[3]) * 0.0702702703;
    sum += texture2D(inputImageTexture, blurCoordinates[4]) * 0.0702702703;
    gl_FragColor = sum;
}
)";

std::shared_ptr<FastBlurFilter> FastBlurFilter::create() {
    std::shared_ptr<FastBlurFilter> filter(new FastBlurFilter());
    if (!filter->initWithShaders(kVertexShader, kFragmentShader, kVertexShader, kFragmentShader, nullptr)) {
        return nullptr;
    }
    filter->setBlurSize(1.0f);
    return filter;
}

void FastBlurFilter::setBlurSize(float size) {
    blurSize_.store(size);
    // Both passes get the same size, so the vertical and horizontal spreads stay equal.
    setFloatInBothPasses(size, "blurSize");
}

std::optional<AxisTaps> FastBlurFilter::axisTaps(int pass) const {
    const auto offsets = texelOffsets(pass);
    const float b = blurSize();
    // These offsets and weights must match the shaders: the step is the pass's texel offset times
    // the blur size, exactly as the vertex shader computes it.
    return AxisTaps{{offsets.x * b, offsets.y * b},
                    {0, 1.3846153846f, -1.3846153846f, 3.2307692308f, -3.2307692308f},
                    {0.2270270270f, 0.3162162162f, 0.3162162162f, 0.0702702703f, 0.0702702703f}};
}

}  // namespace gpu
