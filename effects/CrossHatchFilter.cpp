#include "effects/CrossHatchFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// gl_FragCoord holds pixel centres at half-integers, so x + y and x - y are whole numbers and the
// tests for a line are exact.
const char* const CrossHatchFilter::kFragmentShader = R"(
void main() {
    vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    float l = length(colour.rgb);
    float x = gl_FragCoord.x;
    float y = gl_FragCoord.y;
    gl_FragColor = vec4(1.0);
    if (l < 1.00 && mod(x + y, 10.0) == 0.0) gl_FragColor = colour;
    if (l < 0.75 && mod(x - y, 10.0) == 0.0) gl_FragColor = colour;
    if (l < 0.50 && mod(x + y - 5.0, 10.0) == 0.0) gl_FragColor = colour;
    if (l < 0.30 && mod(x - y - 5.0, 10.0) == 0.0) gl_FragColor = colour;
}
)";

std::shared_ptr<CrossHatchFilter> CrossHatchFilter::create() {
    return initialize(std::shared_ptr<CrossHatchFilter>(new CrossHatchFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}
