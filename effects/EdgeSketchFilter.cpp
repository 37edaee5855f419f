#include "effects/EdgeSketchFilter.h"

// The first pass already wrote the luminance into every channel; weighing it again keeps the
// edge pass right for any grey input, whatever the first pass becomes. The output is opaque.
const char* const EdgeSketchFilter::kEdgeSketchFragmentShader = R"(
precision highp float;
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
uniform float magThreshold;

const vec3 W = vec3(0.2125, 0.7154, 0.0721);

float luminanceAt(vec2 p) { return dot(texture2D(inputImageTexture, p).rgb, W); }

void main() {
    float tl = luminanceAt(neighbourTopLeft);
    float t = luminanceAt(neighbourTop);
    float tr = luminanceAt(neighbourTopRight);
    float l = luminanceAt(neighbourLeft);
    float r = luminanceAt(neighbourRight);
    float bl = luminanceAt(neighbourBottomLeft);
    float b = luminanceAt(neighbourBottom);
    float br = luminanceAt(neighbourBottomRight);
    float h = -tl - 2.0 * t - tr + bl + 2.0 * b + br;
    float v = -bl - 2.0 * l - tl + br + 2.0 * r + tr;
    float m = 1.0 - length(vec2(h, v));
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
