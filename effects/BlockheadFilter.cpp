#include "effects/BlockheadFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// The warp's centre sits 0.75 radii beside the slot's centre, along the face's own axes. The radial
// warp r' = r * smoothstep(-0.7, 1.0, r) scales the offset itself, so no angle is taken (atan(0, 0)
// is undefined in the middle). A slot of radius 0 would divide by zero: it leaves the picture alone.
const char* const BlockheadFilter::kFragmentShader = R"(
void main() {
    int k = c_slot();
    highp vec2 c = c_slot_center(k);
    highp float radius = c_slot_radius(k);
    highp vec2 p = textureCoordinate;
    if (radius > 0.0) {
        highp vec2 v = c_oriented_multiply(vec2(2.0 * radius, 4.0 * radius));
        highp vec2 a = c_oriented_delta(c_normalize(c), vec2(-0.75 * radius, 0.0));
        highp vec2 n = (c_normalize(p) - a) / v;
        n *= smoothstep(-0.7, 1.0, length(n));
        p = c_denormalize(a + n * v);
    }
    gl_FragColor = texture2D(inputImageTexture, p);
}
)";

std::shared_ptr<BlockheadFilter> BlockheadFilter::create() {
    return initialize(std::shared_ptr<BlockheadFilter>(new BlockheadFilter()),
                      std::string(effect_shaders::kPrologue) + effect_shaders::kSizeRatioFunctions +
                          effect_shaders::kOrientationFunctions + effect_shaders::kNearestSlotFunctions +
                          effect_shaders::kCenterRadiusSlots + kFragmentShader);
}

void BlockheadFilter::applyDefaults() {
    FaceSlotFilter::applyDefaults();
    setCenter(0, {0.5f, 0.4f});
    setRadius(0, 0.2f);
    clearSlotsAfterFirst();
}
