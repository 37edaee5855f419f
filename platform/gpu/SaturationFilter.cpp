/*
 * Builds the saturation filter on ShaderFilter from a fragment shader that mixes a luminance grey
 * with the input colour. The setter keeps the value for saturation() and passes it to the base
 * class as the "saturation" uniform.
 */
#include "platform/gpu/SaturationFilter.h"

namespace gpu {

const char* const SaturationFilter::kFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float saturation;
void main() {
    highp vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    highp float luminance = dot(colour.rgb, vec3(0.2125, 0.7154, 0.0721));
    gl_FragColor = vec4(mix(vec3(luminance), colour.rgb, saturation), colour.a);
}
)";

std::shared_ptr<SaturationFilter> SaturationFilter::create() {
    std::shared_ptr<SaturationFilter> filter(new SaturationFilter());
    // No error pointer is passed, so a program that fails to build gives only nullptr.
    if (!filter->initWithShaders(kDefaultVertexShader, kFragmentShader, nullptr)) return nullptr;
    filter->setSaturation(1.0f);
    return filter;
}

void SaturationFilter::setSaturation(float saturation) {
    saturation_.store(saturation);
    setFloat(saturation, "saturation");
}

}  // namespace gpu
