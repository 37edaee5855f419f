#include "effects/EdgeSketchFilter.h"

#include "platform/gpu/NeighbourhoodShader.h"

// The first pass already wrote the luminance into every channel; weighing it again keeps the
// edge pass right for any grey input, whatever the first pass becomes. The output is opaque.
const char* const EdgeSketchFilter::kEdgeSketchFragmentShader =
    TN_GPU_NEIGHBOURHOOD_DECLARATIONS TN_GPU_SOBEL_MAGNITUDE R"(
precision highp float;
uniform float magThreshold;

const vec3 W = vec3(0.2125, 0.7154, 0.0721);

highp float neighbourValue(highp vec2 p) { return dot(texture2D(inputImageTexture, p).rgb, W); }

void main() {
    float m = 1.0 - sobelMagnitude();
    gl_FragColor = vec4(m < magThreshold ? vec3(0.0) : vec3(1.0), 1.0);
}
)";

std::shared_ptr<EdgeSketchFilter> EdgeSketchFilter::create() {
    std::shared_ptr<EdgeSketchFilter> filter(new EdgeSketchFilter());
    if (!filter->initWithEdgeShader(kEdgeSketchFragmentShader, nullptr)) return nullptr;
    filter->setThreshold(0.6f);
    return filter;
}

void EdgeSketchFilter::setThreshold(float threshold) {
    threshold_ = threshold;
    setFloat(threshold, "magThreshold", secondProgram());
}
