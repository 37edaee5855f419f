/*
 * A one-pass shader filter that adds the brightness uniform to red, green and blue and leaves
 * alpha as read; setBrightness keeps the value for the getter and also hands it to the shader.
 */
#include "platform/gpu/BrightnessFilter.h"

namespace gpu {

const char* const BrightnessFilter::kFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float brightness;
void main() {
    highp vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    gl_FragColor = vec4(colour.rgb + vec3(brightness), colour.a);
}
)";

std::shared_ptr<BrightnessFilter> BrightnessFilter::create() {
    std::shared_ptr<BrightnessFilter> filter(new BrightnessFilter());
    // When initWithShaders fails, the caller gets null rather than a filter.
    if (!filter->initWithShaders(kDefaultVertexShader, kFragmentShader, nullptr)) return nullptr;
    filter->setBrightness(0.0f);
    return filter;
}

void BrightnessFilter::setBrightness(float brightness) {
    brightness_.store(brightness);
    setFloat(brightness, "brightness");
}

}  // namespace gpu
