/*
 * Builds a sketch filter: the Sobel two-pass filter whose edge pass writes one minus the gradient
 * length, so strong edges come out dark on white.
 */
#include "platform/gpu/SketchFilter.h"

#include "platform/gpu/NeighbourhoodShader.h"

namespace gpu {

const char* const SketchFilter::kSketchFragmentShader =
    TN_GPU_NEIGHBOURHOOD_DECLARATIONS TN_GPU_SOBEL_MAGNITUDE R"(
highp float neighbourValue(highp vec2 position) {
    return texture2D(inputImageTexture, position).r;
}
void main() {
    gl_FragColor = vec4(vec3(1.0 - sobelMagnitude()), 1.0);
}
)";

std::shared_ptr<SketchFilter> SketchFilter::create() {
    std::shared_ptr<SketchFilter> filter(new SketchFilter());
    // Returns nullptr on a failed build, with no error passed back.
    if (!filter->initWithEdgeShader(kSketchFragmentShader, nullptr)) return nullptr;
    return filter;
}

}  // namespace gpu
