/*
 * Face-slot dent. create() puts the shared prologue and the size-ratio, orientation, nearest-slot
 * and centre/radius pieces ahead of this shader. The overrides add one uniform, dentRatio, after
 * the slot filter's own lookups and defaults, and reset it to (1, 1).
 */
#include "effects/DentFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// The radius is a vector: the slot's radius times dentRatio, turned for sideways frames. A slot
// whose radius has a zero axis leaves the picture as it is.
const char* const DentFilter::kFragmentShader = R"(
uniform highp vec2 dentRatio;

void main() {
    int k = c_slot();
    highp vec2 c = c_slot_center(k);
    highp float radius = c_slot_radius(k);
    highp vec2 p = textureCoordinate;
    highp vec2 rho = c_oriented_multiply(radius * dentRatio);
    if (rho.x > 0.0 && rho.y > 0.0) {
        highp vec2 a = c_normalize(p);
        highp vec2 b = c_normalize(c);
        highp vec2 n = (a - b) / rho;
        n *= 2.0 - smoothstep(0.0, 0.7, length(n));
        p = c_denormalize(n * rho + b);
    }
    gl_FragColor = texture2D(inputImageTexture, p);
}
)";

std::shared_ptr<DentFilter> DentFilter::create() {
    return initialize(std::shared_ptr<DentFilter>(new DentFilter()),
                      std::string(effect_shaders::kPrologue) + effect_shaders::kSizeRatioFunctions +
                          effect_shaders::kOrientationFunctions + effect_shaders::kNearestSlotFunctions +
                          effect_shaders::kCenterRadiusSlots + kFragmentShader);
}

void DentFilter::lookUpUniforms() {
    FaceSlotFilter::lookUpUniforms();
    dentRatioUniform_ = uniformLocation("dentRatio");
}

void DentFilter::applyDefaults() {
    FaceSlotFilter::applyDefaults();
    // Worked number: at (1, 1), a point at half the radius has length(n) = 0.5, is scaled by 2 −
    // smoothstep(0, 0.7, 0.5) ≈ 1.2, and so samples from farther out, which shrinks the picture
    // there.
    setDentRatio({1, 1});
}

void DentFilter::setDentRatio(graphics::Point ratio) {
    dentRatio_ = ratio;
    setPoint(ratio, dentRatioUniform_);
}
