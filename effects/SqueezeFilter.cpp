#include "effects/SqueezeFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// Offsets are scaled along themselves (r'/r) rather than turned through atan(), which has no
// value at the slot's centre; a slot of radius 0 leaves the picture as it is.
const char* const SqueezeFilter::kFragmentShader = R"(
void main() {
    int k = c_slot();
    highp vec2 c = c_slot_center(k);
    highp float radius = c_slot_radius(k);
    highp vec2 p = textureCoordinate;
    if (radius > 0.0) {
        highp vec2 n = (p - c) / radius;
        highp float r = length(n);
        highp vec2 warped = vec2(0.0);
        if (r > 0.0) warped = n * (pow(r, 1.0 / 1.65) * 1.0 / r);
        p = warped * radius + c;
    }
    gl_FragColor = texture2D(inputImageTexture, p);
}
)";

std::shared_ptr<SqueezeFilter> SqueezeFilter::create() {
    return initialize(std::shared_ptr<SqueezeFilter>(new SqueezeFilter()),
                      std::string(effect_shaders::kPrologue) + effect_shaders::kNearestSlotFunctions +
                          effect_shaders::kCenterRadiusSlots + kFragmentShader);
}

void SqueezeFilter::applyDefaults() {
    FaceSlotFilter::applyDefaults();
    clearSlotsAfterFirst();
}
