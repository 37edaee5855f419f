#include "effects/TwirlFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// Turning the offset by the angle is the same as adding it to atan(n.y, n.x), without the
// centre's missing angle; a slot of radius 0 leaves the picture as it is.
const char* const TwirlFilter::kFragmentShader = R"(
void main() {
    int k = c_slot();
    highp vec2 c = c_slot_center(k);
    highp float radius = c_slot_radius(k);
    highp vec2 p = textureCoordinate;
    if (radius > 0.0) {
        highp vec2 n = (p - c) / radius;
        highp float t = (1.0 - smoothstep(-0.5, 0.5, length(n))) * 3.0;
        highp float ct = cos(t);
        highp float st = sin(t);
        n = vec2(n.x * ct - n.y * st, n.x * st + n.y * ct);
        p = n * radius + c;
    }
    gl_FragColor = texture2D(inputImageTexture, p);
}
)";

std::shared_ptr<TwirlFilter> TwirlFilter::create() {
    return initialize(std::shared_ptr<TwirlFilter>(new TwirlFilter()),
                      std::string(effect_shaders::kPrologue) + effect_shaders::kNearestSlotFunctions +
                          effect_shaders::kCenterRadiusSlots + kFragmentShader);
}
