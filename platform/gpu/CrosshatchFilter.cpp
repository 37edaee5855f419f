/*
 * Builds the crosshatch shader filter and keeps its two uniforms, spacing and line width, in
 * atomics for the getters, pushing each new value to the shader at once.
 */
#include "platform/gpu/CrosshatchFilter.h"

#include <algorithm>

namespace gpu {

// With spacing 0.03 and line width 0.003, a pixel of luminance 0.6 gets the first two sets only:
// black where mod(x + y, 0.03) or mod(x − y, 0.03) is at most 0.003, about a tenth of each period.
const char* const CrosshatchFilter::kFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float spacing;
uniform highp float lineWidth;
void main() {
    highp float luminance = dot(texture2D(inputImageTexture, textureCoordinate).rgb,
                                vec3(0.2125, 0.7154, 0.0721));
    highp float x = textureCoordinate.x;
    highp float y = textureCoordinate.y;
    bool line = (luminance < 1.0 && mod(x + y, spacing) <= lineWidth) ||
                (luminance < 0.75 && mod(x - y, spacing) <= lineWidth) ||
                (luminance < 0.5 && mod(x + y - spacing / 2.0, spacing) <= lineWidth) ||
                (luminance < 0.3 && mod(x - y - spacing / 2.0, spacing) <= lineWidth);
    gl_FragColor = line ? vec4(0.0, 0.0, 0.0, 1.0) : vec4(1.0);
}
)";

std::shared_ptr<CrosshatchFilter> CrosshatchFilter::create() {
    std::shared_ptr<CrosshatchFilter> filter(new CrosshatchFilter());
    if (!filter->initWithShaders(kDefaultVertexShader, kFragmentShader, nullptr)) return nullptr;
    filter->setSpacing(0.03f);
    filter->setLineWidth(0.003f);
    return filter;
}

void CrosshatchFilter::setSpacing(float spacing) {
    const float width = inputSize().width;
    // The floor is one texel of the current input width, 1/1080 for a 1080-wide input; spacing set
    // before any input is known is floored at 1/2048 and is not raised when the width arrives.
    const float onePixel = width > 0 ? 1.0f / width : 1.0f / 2048.0f;
    spacing = std::max(spacing, onePixel);
    spacing_.store(spacing);
    setFloat(spacing, "spacing");
}

void CrosshatchFilter::setLineWidth(float width) {
    lineWidth_.store(width);
    setFloat(width, "lineWidth");
}

}  // namespace gpu
