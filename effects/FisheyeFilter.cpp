#include "effects/FisheyeFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// The warp scales the offset along itself (r'/r) instead of going through atan(), which has no
// value at the centre; there the offset is zero and stays zero.
const char* const FisheyeFilter::kFragmentShader = R"(
uniform highp vec2 center;
uniform highp float radius;
uniform highp float value;

void main() {
    highp vec2 n = (textureCoordinate - center) / radius;
    highp float r = length(n);
    highp vec2 warped = vec2(0.0);
    if (r > 0.0) warped = n * (pow(r, value) / sqrt(2.0) / 1.4 / r);
    gl_FragColor = texture2D(inputImageTexture, warped * radius + center);
}
)";

std::shared_ptr<FisheyeFilter> FisheyeFilter::create() {
    return initialize(std::shared_ptr<FisheyeFilter>(new FisheyeFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}

void FisheyeFilter::lookUpUniforms() {
    CenterRadiusFilter::lookUpUniforms();
    valueUniform_ = uniformLocation("value");
}

void FisheyeFilter::applyDefaults() {
    CenterRadiusFilter::applyDefaults();
    setValue(1.7f);
}

void FisheyeFilter::setValue(float value) {
    value_ = value;
    setFloat(value, valueUniform_);
}
