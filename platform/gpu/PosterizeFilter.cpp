/*
 * Quantises every channel with a single-pass shader whose colorLevels uniform is kept at 1 or
 * more.
 */
#include "platform/gpu/PosterizeFilter.h"

#include <algorithm>

namespace gpu {

// floor(x + 0.5) rather than round(): GLSL ES 1.00 has no round().
const char* const PosterizeFilter::kFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float colorLevels;
void main() {
    highp vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    gl_FragColor = floor(colour * colorLevels + vec4(0.5)) / colorLevels;
}
)";

std::shared_ptr<PosterizeFilter> PosterizeFilter::create() {
    std::shared_ptr<PosterizeFilter> filter(new PosterizeFilter());
    if (!filter->initWithShaders(kDefaultVertexShader, kFragmentShader, nullptr)) return nullptr;
    // Example: at 10 levels a channel of 0.34 becomes floor(3.4 + 0.5) / 10 = 0.3.
    filter->setColorLevels(10);
    return filter;
}

void PosterizeFilter::setColorLevels(unsigned levels) {
    // Clamped before storing, so colorLevels() and the uniform always agree.
    levels = std::max(levels, 1u);
    colorLevels_.store(levels);
    setFloat(float(levels), "colorLevels");
}

}  // namespace gpu
