#include "effects/XRayFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// The luminance is clamped to at least 0.05 before the shift, so pow never sees a negative base.
const char* const XRayFilter::kFragmentShader = R"(
void main() {
    vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    float a = dot(colour.rgb, vec3(0.3, 0.59, 0.11));
    a = (min(max(a, 0.05), 0.8) - 0.05) / 0.75;
    gl_FragColor = vec4(0.95 - pow(a, 1.2), 1.0 - pow(a, 2.0), 1.0 - pow(a, 1.9), 1.0);
}
)";

std::shared_ptr<XRayFilter> XRayFilter::create() {
    return initialize(std::shared_ptr<XRayFilter>(new XRayFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}
