/*
 * Builds a one-pass tone effect: create() puts the shared prologue ahead of this shader and hands
 * the source to initialize().
 */
#include "effects/BrightBloomFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// Worked number: a white pixel gives t = 0, w = 2 and b = 2, so every channel comes out at 2.4,
// past white.
const char* const BrightBloomFilter::kFragmentShader = R"(
void main() {
    vec4 t = texture2D(inputImageTexture, textureCoordinate) - 1.0;
    vec4 w = -6.0 * t * t + 2.0;
    float b = 0.333333 * (w.r + w.g + w.b);
    gl_FragColor = t + b + 0.4;
}
)";

std::shared_ptr<BrightBloomFilter> BrightBloomFilter::create() {
    return initialize(std::shared_ptr<BrightBloomFilter>(new BrightBloomFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}
