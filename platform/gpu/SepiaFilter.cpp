#include "platform/gpu/SepiaFilter.h"

namespace gpu {

// Rows give the output red, green and blue; the weights add up to more than 1 for red and green,
// which is what warms the mid-tones, and bright colours saturate to a pale cream.
const char* const SepiaFilter::kFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float intensity;
void main() {
    highp vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    highp vec3 sepia = vec3(dot(colour.rgb, vec3(0.393, 0.769, 0.189)),
                            dot(colour.rgb, vec3(0.349, 0.686, 0.168)),
                            dot(colour.rgb, vec3(0.272, 0.534, 0.131)));
    gl_FragColor = vec4(mix(colour.rgb, sepia, intensity), colour.a);
}
)";

std::shared_ptr<SepiaFilter> SepiaFilter::create() {
    std::shared_ptr<SepiaFilter> filter(new SepiaFilter());
    if (!filter->initWithShaders(kDefaultVertexShader, kFragmentShader, nullptr)) return nullptr;
    filter->setIntensity(1.0f);
    return filter;
}

void SepiaFilter::setIntensity(float intensity) {
    intensity_.store(intensity);
    setFloat(intensity, "intensity");
}

}  // namespace gpu
