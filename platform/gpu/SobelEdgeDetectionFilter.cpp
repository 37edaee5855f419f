#include "platform/gpu/SobelEdgeDetectionFilter.h"

#include "platform/gpu/NeighbourhoodFilter.h"

namespace gpu {

const char* const SobelEdgeDetectionFilter::kLuminanceFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
void main() {
    highp float luminance = dot(texture2D(inputImageTexture, textureCoordinate).rgb,
                                vec3(0.2125, 0.7154, 0.0721));
    gl_FragColor = vec4(vec3(luminance), 1.0);
}
)";

const char* const SobelEdgeDetectionFilter::kEdgeFragmentShader = R"(
varying highp vec2 textureCoordinate;
varying highp vec2 neighbourTopLeft;
varying highp vec2 neighbourTop;
varying highp vec2 neighbourTopRight;
varying highp vec2 neighbourLeft;
varying highp vec2 neighbourRight;
varying highp vec2 neighbourBottomLeft;
varying highp vec2 neighbourBottom;
varying highp vec2 neighbourBottomRight;
uniform sampler2D inputImageTexture;
void main() {
    highp float tl = texture2D(inputImageTexture, neighbourTopLeft).r;
    highp float t = texture2D(inputImageTexture, neighbourTop).r;
    highp float tr = texture2D(inputImageTexture, neighbourTopRight).r;
    highp float l = texture2D(inputImageTexture, neighbourLeft).r;
    highp float r = texture2D(inputImageTexture, neighbourRight).r;
    highp float bl = texture2D(inputImageTexture, neighbourBottomLeft).r;
    highp float b = texture2D(inputImageTexture, neighbourBottom).r;
    highp float br = texture2D(inputImageTexture, neighbourBottomRight).r;
    highp float h = -tl - 2.0 * t - tr + bl + 2.0 * b + br;
    highp float v = -bl - 2.0 * l - tl + br + 2.0 * r + tr;
    gl_FragColor = vec4(vec3(length(vec2(h, v))), 1.0);
}
)";

std::shared_ptr<SobelEdgeDetectionFilter> SobelEdgeDetectionFilter::create(
    const std::string& edgeFragmentShader, foundation::ErrorPtr* error) {
    std::shared_ptr<SobelEdgeDetectionFilter> filter(new SobelEdgeDetectionFilter());
    if (!filter->initWithEdgeShader(edgeFragmentShader, error)) return nullptr;
    return filter;
}

bool SobelEdgeDetectionFilter::initWithEdgeShader(const std::string& edgeFragmentShader,
                                                  foundation::ErrorPtr* error) {
    return TwoPassFilter::initWithShaders(
        kDefaultVertexShader, kLuminanceFragmentShader, NeighbourhoodFilter::kVertexShader,
        edgeFragmentShader.empty() ? kEdgeFragmentShader : edgeFragmentShader, error);
}

void SobelEdgeDetectionFilter::setupFilterForSize(graphics::Size uprightInputSize) {
    TwoPassFilter::setupFilterForSize(uprightInputSize);
    updateEdgeSteps();
}

void SobelEdgeDetectionFilter::forceProcessingAtSize(graphics::Size size) {
    TwoPassFilter::forceProcessingAtSize(size);
    updateEdgeSteps();
}

void SobelEdgeDetectionFilter::updateEdgeSteps() {
    // The edge pass reads the luminance pass's output, already upright and at the output size.
    const auto size = sizeOfFBO();
    if (size.isEmpty()) return;
    const auto [right, down] = NeighbourhoodFilter::steps(size, Rotation::None);
    setPoint(right, "texelRight", secondProgram());
    setPoint(down, "texelDown", secondProgram());
}

}  // namespace gpu
