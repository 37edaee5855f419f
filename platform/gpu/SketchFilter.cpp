#include "platform/gpu/SketchFilter.h"

namespace gpu {

const char* const SketchFilter::kSketchFragmentShader = R"(
varying highp vec2 textureCoordinate;
varying highp vec2 neighbourTopLeft;
varying highp vec2 neighbourTop;
varying highp vec2 neighbourTopRight;
varying highp vec2 neighbourLeft;
varying highp vec2 neighbourRight;
varying highp vec2 neighbourBottomLeft;
varying highp vec2 neighbourBottom;
varying highp vec2 neighbourBottomRight;
uniform sampler2D inputImageTexture;
void main() {
    highp float tl = texture2D(inputImageTexture, neighbourTopLeft).r;
    highp float t = texture2D(inputImageTexture, neighbourTop).r;
    highp float tr = texture2D(inputImageTexture, neighbourTopRight).r;
    highp float l = texture2D(inputImageTexture, neighbourLeft).r;
    highp float r = texture2D(inputImageTexture, neighbourRight).r;
    highp float bl = texture2D(inputImageTexture, neighbourBottomLeft).r;
    highp float b = texture2D(inputImageTexture, neighbourBottom).r;
    highp float br = texture2D(inputImageTexture, neighbourBottomRight).r;
    highp float h = -tl - 2.0 * t - tr + bl + 2.0 * b + br;
    highp float v = -bl - 2.0 * l - tl + br + 2.0 * r + tr;
    gl_FragColor = vec4(vec3(1.0 - length(vec2(h, v))), 1.0);
}
)";

std::shared_ptr<SketchFilter> SketchFilter::create() {
    std::shared_ptr<SketchFilter> filter(new SketchFilter());
    if (!filter->initWithEdgeShader(kSketchFragmentShader, nullptr)) return nullptr;
    return filter;
}

}  // namespace gpu
