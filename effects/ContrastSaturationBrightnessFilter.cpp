/*
 * Colour adjustment in one shader pass. create() builds the program from the shared prologue and
 * this shader. lookUpUniforms() finds the three locations after the base's own. applyDefaults()
 * sets all three values to 1, which leaves the picture as it is. Each setter keeps its value for
 * the getter and then forwards it to the location found earlier.
 */
#include "effects/ContrastSaturationBrightnessFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// Worked number: with brightness 1, saturation 0 and contrast 0.5, pure red (1, 0, 0) turns to
// grey 0.2125, then 0.5 + 0.5 × (0.2125 − 0.5) ≈ 0.356 per channel; alpha is always 1.
const char* const ContrastSaturationBrightnessFilter::kFragmentShader = R"(
uniform float contrast;
uniform float saturation;
uniform float brightness;

void main() {
    vec3 bright = texture2D(inputImageTexture, textureCoordinate).rgb * brightness;
    float grey = dot(bright, vec3(0.2125, 0.7154, 0.0721));
    vec3 saturated = mix(vec3(grey), bright, saturation);
    gl_FragColor = vec4(mix(vec3(0.5), saturated, contrast), 1.0);
}
)";

std::shared_ptr<ContrastSaturationBrightnessFilter> ContrastSaturationBrightnessFilter::create() {
    return initialize(
        std::shared_ptr<ContrastSaturationBrightnessFilter>(new ContrastSaturationBrightnessFilter()),
        std::string(effect_shaders::kPrologue) + kFragmentShader);
}

void ContrastSaturationBrightnessFilter::lookUpUniforms() {
    EffectFilter::lookUpUniforms();
    contrastUniform_ = uniformLocation("contrast");
    saturationUniform_ = uniformLocation("saturation");
    brightnessUniform_ = uniformLocation("brightness");
}

void ContrastSaturationBrightnessFilter::applyDefaults() {
    EffectFilter::applyDefaults();
    setContrast(1.0f);
    setSaturation(1.0f);
    setBrightness(1.0f);
}

void ContrastSaturationBrightnessFilter::setContrast(float contrast) {
    contrast_ = contrast;
    setFloat(contrast, contrastUniform_);
}

void ContrastSaturationBrightnessFilter::setSaturation(float saturation) {
    saturation_ = saturation;
    setFloat(saturation, saturationUniform_);
}

void ContrastSaturationBrightnessFilter::setBrightness(float brightness) {
    brightness_ = brightness;
    setFloat(brightness, brightnessUniform_);
}
