#include "effects/ContrastSaturationBrightnessFilter.h"

const char* const ContrastSaturationBrightnessFilter::kFragmentShader = R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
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
    std::shared_ptr<ContrastSaturationBrightnessFilter> filter(new ContrastSaturationBrightnessFilter());
    if (!filter->initWithShaders(gpu::kDefaultVertexShader, kFragmentShader, nullptr)) return nullptr;
    filter->setContrast(1.0f);
    filter->setSaturation(1.0f);
    filter->setBrightness(1.0f);
    return filter;
}

void ContrastSaturationBrightnessFilter::setContrast(float contrast) {
    contrast_ = contrast;
    setFloat(contrast, "contrast");
}

void ContrastSaturationBrightnessFilter::setSaturation(float saturation) {
    saturation_ = saturation;
    setFloat(saturation, "saturation");
}

void ContrastSaturationBrightnessFilter::setBrightness(float brightness) {
    brightness_ = brightness;
    setFloat(brightness, "brightness");
}
