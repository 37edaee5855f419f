#include "effects/StretchFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// Each axis is warped on its own; sizeRatio scales the raw offset here, without the centring
// of c_normalize. A slot of radius 0 leaves the picture as it is.
const char* const StretchFilter::kFragmentShader = R"(
void main() {
    int k = c_slot();
    highp vec2 c = c_slot_center(k);
    highp float radius = c_slot_radius(k);
    highp vec2 p = textureCoordinate;
    if (radius > 0.0) {
        highp float d = 2.0 * radius;
        highp vec2 n = (p - c) / d / sizeRatio;
        highp vec2 m = abs(n);
        m = 0.5 * m + 0.5 * smoothstep(0.0, 0.5, m) * m;
        p = sign(n) * m * sizeRatio * d + c;
    }
    gl_FragColor = texture2D(inputImageTexture, p);
}
)";

std::shared_ptr<StretchFilter> StretchFilter::create() {
    return initialize(std::shared_ptr<StretchFilter>(new StretchFilter()),
                      std::string(effect_shaders::kPrologue) + effect_shaders::kSizeRatioFunctions +
                          effect_shaders::kNearestSlotFunctions + effect_shaders::kCenterRadiusSlots +
                          kFragmentShader);
}

void StretchFilter::applyDefaults() {
    FaceSlotFilter::applyDefaults();
    setCenter(0, {0.5f, 0.4f});
    setRadius(0, 0.2f);
    clearSlotsAfterFirst();
}
