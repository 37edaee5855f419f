#include "effects/BulgeFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// The offset is scaled along itself (r'/r is the smoothstep), so the centre needs no angle;
// a slot of radius 0 leaves the picture as it is.
const char* const BulgeFilter::kFragmentShader = R"(
void main() {
    int k = c_slot();
    highp vec2 c = c_slot_center(k);
    highp float radius = c_slot_radius(k);
    highp vec2 p = textureCoordinate;
    if (radius > 0.0) {
        highp vec2 a = c_normalize(p);
        highp vec2 b = c_normalize(c);
        highp vec2 n = (a - b) / radius;
        n *= smoothstep(-0.5, 1.0, length(n));
        p = c_denormalize(n * radius + b);
    }
    gl_FragColor = texture2D(inputImageTexture, p);
}
)";

std::shared_ptr<BulgeFilter> BulgeFilter::create() {
    return initialize(std::shared_ptr<BulgeFilter>(new BulgeFilter()),
                      std::string(effect_shaders::kPrologue) + effect_shaders::kSizeRatioFunctions +
                          effect_shaders::kNearestSlotFunctions + effect_shaders::kCenterRadiusSlots +
                          kFragmentShader);
}
