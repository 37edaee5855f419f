/*
 * Two-pass Sobel edge detection: the first pass reduces the picture to luminance with the default
 * vertex shader, and the second runs an edge fragment shader over each pixel's 3 × 3 neighbourhood
 * through NeighbourhoodFilter's vertex shader. The neighbour distances are the uniforms texelRight
 * and texelDown on the second program. They are recomputed from the framebuffer size whenever the
 * filter is set up for a size or forced to one.
 */
#include "platform/gpu/SobelEdgeDetectionFilter.h"

#include "platform/gpu/NeighbourhoodFilter.h"
#include "platform/gpu/NeighbourhoodShader.h"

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

const char* const SobelEdgeDetectionFilter::kEdgeFragmentShader =
    TN_GPU_NEIGHBOURHOOD_DECLARATIONS TN_GPU_SOBEL_MAGNITUDE R"(
highp float neighbourValue(highp vec2 position) {
    return texture2D(inputImageTexture, position).r;
}
void main() {
    gl_FragColor = vec4(vec3(sobelMagnitude()), 1.0);
}
)";

std::shared_ptr<SobelEdgeDetectionFilter> SobelEdgeDetectionFilter::create(
    const std::string& edgeFragmentShader, foundation::ErrorPtr* error) {
    std::shared_ptr<SobelEdgeDetectionFilter> filter(new SobelEdgeDetectionFilter());
    // A failed build returns nullptr; any error is reported through `error`.
    if (!filter->initWithEdgeShader(edgeFragmentShader, error)) return nullptr;
    return filter;
}

bool SobelEdgeDetectionFilter::initWithEdgeShader(const std::string& edgeFragmentShader,
                                                  foundation::ErrorPtr* error) {
    // An empty string selects kEdgeFragmentShader, so create's default and subclasses passing an
    // empty shader get the standard edge pass.
    return TwoPassFilter::initWithShaders(
        kDefaultVertexShader, kLuminanceFragmentShader, NeighbourhoodFilter::kVertexShader,
        edgeFragmentShader.empty() ? kEdgeFragmentShader : edgeFragmentShader, error);
}

void SobelEdgeDetectionFilter::setupFilterForSize(graphics::Size uprightInputSize) {
    // The base set-up runs first, so the steps are computed from the size it leaves.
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
    // With no framebuffer size yet there is no texel to step by; the uniforms are set on a later
    // size change.
    if (size.isEmpty()) return;
    // No rotation is applied because the luminance pass's output is already upright.
    const auto [right, down] = NeighbourhoodFilter::steps(size, Rotation::None);
    setPoint(right, "texelRight", secondProgram());
    setPoint(down, "texelDown", secondProgram());
}

}  // namespace gpu
