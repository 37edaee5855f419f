#include "effects/XRayFilter.h"

// The luminance is clamped to at least 0.05 before the shift, so pow never sees a negative base.
const char* const XRayFilter::kFragmentShader = R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main() {
    vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    float a = dot(colour.rgb, vec3(0.3, 0.59, 0.11));
    a = (min(max(a, 0.05), 0.8) - 0.05) / 0.75;
    gl_FragColor = vec4(0.95 - pow(a, 1.2), 1.0 - pow(a, 2.0), 1.0 - pow(a, 1.9), 1.0);
}
)";

std::shared_ptr<XRayFilter> XRayFilter::create() {
    std::shared_ptr<XRayFilter> filter(new XRayFilter());
    if (!filter->initWithShaders(gpu::kDefaultVertexShader, kFragmentShader, nullptr)) return nullptr;
    return filter;
}
