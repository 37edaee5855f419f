/*
 * Builds the bulge filter's program from the shared prologue and its fragment shader, finds its
 * three uniforms, and sends each setter's value both to a member and to the program. The centre is
 * kept upright in an atomic and sent turned for the input rotation, so a change of rotation sends
 * the stored centre again.
 */
#include "effects/FishFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"
#include "platform/gpu/Rotation.h"

// Inside the radius the offset from the centre is multiplied by 1 + ((0.5 - d) / 0.5) · scale. At
// scale 0.5, a pixel at d = 0.25 samples 1.25 times its offset, one at d = 0.75 samples 0.75 times
// it, and at d = 0.5 the factor is exactly 1.
const char* const FishFilter::kFragmentShader = R"(
uniform vec2 center;
uniform float radius;
uniform float scale;

void main() {
    float d = distance(center, textureCoordinate);
    vec2 t = textureCoordinate - center;
    if (d < radius) t = t * (1.0 + ((0.5 - d) / 0.5) * scale);
    gl_FragColor = texture2D(inputImageTexture, t + center);
}
)";

std::shared_ptr<FishFilter> FishFilter::create() {
    return initialize(std::shared_ptr<FishFilter>(new FishFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}

void FishFilter::lookUpUniforms() {
    EffectFilter::lookUpUniforms();
    centerUniform_ = uniformLocation("center");
    radiusUniform_ = uniformLocation("radius");
    scaleUniform_ = uniformLocation("scale");
}

void FishFilter::applyDefaults() {
    EffectFilter::applyDefaults();
    setCenter({0.5f, 0.5f});
    setRadius(1.0f);
    setScale(0.5f);
}

void FishFilter::setCenter(graphics::Point center) {
    center_.store(center);
    setPoint(gpu::rotatedPoint(center, inputRotation()), centerUniform_);
}

void FishFilter::setRadius(float radius) {
    radius_ = radius;
    setFloat(radius, radiusUniform_);
}

void FishFilter::setScale(float scale) {
    scale_ = scale;
    setFloat(scale, scaleUniform_);
}

void FishFilter::setInputRotation(gpu::Rotation rotation, int textureIndex) {
    EffectFilter::setInputRotation(rotation, textureIndex);
    // This runs after the base call, so the turn uses the rotation just taken.
    setCenter(center_.load());
}
