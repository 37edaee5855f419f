#include "effects/CircleDistortFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// log() of a zero length is -infinity: the very middle, where the ripple has no direction,
// keeps its own colour.
const char* const CircleDistortFilter::kFragmentShader = R"(
uniform highp vec2 center;
uniform highp float radius;

void main() {
    highp vec2 s = textureCoordinate;
    highp vec2 d = vec2(0.5, 0.5) - s;
    highp float l = length(d);
    highp vec2 p = s;
    if (l > 0.0) p = s + 0.07 * log(l * 8.0) * d / l;
    gl_FragColor = texture2D(inputImageTexture, p);
}
)";

std::shared_ptr<CircleDistortFilter> CircleDistortFilter::create() {
    return initialize(std::shared_ptr<CircleDistortFilter>(new CircleDistortFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}
