/*
 * Builds a single-pass shader filter that turns each colour channel c into 1 − c and keeps alpha,
 * drawn through the default vertex shader.
 */
#include "platform/gpu/ColorInvertFilter.h"

namespace gpu {

const char* const ColorInvertFilter::kFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
void main() {
    highp vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    gl_FragColor = vec4(1.0 - colour.rgb, colour.a);
}
)";

std::shared_ptr<ColorInvertFilter> ColorInvertFilter::create() {
    std::shared_ptr<ColorInvertFilter> filter(new ColorInvertFilter());
    // When the shaders fail to initialise, the caller gets nullptr instead of an unusable filter.
    if (!filter->initWithShaders(kDefaultVertexShader, kFragmentShader, nullptr)) return nullptr;
    return filter;
}

}  // namespace gpu
