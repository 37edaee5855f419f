#include "effects/LightTunnelFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// The direction is the offset over its length rather than through atan(): the same ray, and the
// centre pixel itself (no direction at all) simply keeps its colour.
const char* const LightTunnelFilter::kFragmentShader = R"(
uniform highp vec2 center;
uniform highp float radius;

void main() {
    highp vec2 offset = textureCoordinate - center;
    highp float d = length(offset);
    highp vec2 p = center;
    if (d > 0.0) p = center + min(d, radius) * (offset / d);
    gl_FragColor = texture2D(inputImageTexture, p);
}
)";

std::shared_ptr<LightTunnelFilter> LightTunnelFilter::create() {
    return initialize(std::shared_ptr<LightTunnelFilter>(new LightTunnelFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}
