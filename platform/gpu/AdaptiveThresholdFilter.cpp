#include "platform/gpu/AdaptiveThresholdFilter.h"

#include "platform/gpu/TexelMapping.h"

namespace gpu {

// The luminance and the box blur share the passes: the first pass (down the picture) keeps the
// pixel's own luminance in red and the mean of its column of taps in green; the second (across)
// averages the green of its row of taps and compares.
const char* const AdaptiveThresholdFilter::kFirstFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
uniform highp float blurSize;

highp float luminanceAt(highp vec2 position) {
    return dot(texture2D(inputImageTexture, position).rgb, vec3(0.2125, 0.7154, 0.0721));
}

void main() {
    highp vec2 stride = vec2(texelWidthOffset, texelHeightOffset) * blurSize;
    highp float own = luminanceAt(textureCoordinate);
    highp float sum = own;
    for (int i = 1; i <= 4; i++) {
        sum += luminanceAt(textureCoordinate - float(i) * stride) + luminanceAt(textureCoordinate + float(i) * stride);
    }
    gl_FragColor = vec4(own, sum / 9.0, 0.0, 1.0);
}
)";

const char* const AdaptiveThresholdFilter::kSecondFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
uniform highp float blurSize;
void main() {
    highp vec2 stride = vec2(texelWidthOffset, texelHeightOffset) * blurSize;
    highp vec4 centre = texture2D(inputImageTexture, textureCoordinate);
    highp float sum = centre.g;
    for (int i = 1; i <= 4; i++) {
        sum += texture2D(inputImageTexture, textureCoordinate - float(i) * stride).g +
               texture2D(inputImageTexture, textureCoordinate + float(i) * stride).g;
    }
    highp float white = step(sum / 9.0 - 0.05, centre.r);
    gl_FragColor = vec4(vec3(white), 1.0);
}
)";

std::shared_ptr<AdaptiveThresholdFilter> AdaptiveThresholdFilter::create() {
    std::shared_ptr<AdaptiveThresholdFilter> filter(new AdaptiveThresholdFilter());
    if (!filter->initWithShaders(kDefaultVertexShader, kFirstFragmentShader, kDefaultVertexShader,
                                 kSecondFragmentShader, nullptr)) {
        return nullptr;
    }
    filter->setBlurSize(1.0f);
    return filter;
}

void AdaptiveThresholdFilter::setBlurSize(float size) {
    blurSize_.store(size);
    setFloatInBothPasses(size, "blurSize");
    // Both passes step blurSize texels at a time.
    setReadsWholeTexels(0, isWholeTexelStep(size));
}

}  // namespace gpu
