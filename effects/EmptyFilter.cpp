/*
 * Builds the pass-through filter from the shared prologue plus a shader that copies each input
 * texel at its own coordinate.
 */
#include "effects/EmptyFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

const char* const EmptyFilter::kFragmentShader = R"(
void main() {
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate);
}
)";

std::shared_ptr<EmptyFilter> EmptyFilter::create() {
    return initialize(std::shared_ptr<EmptyFilter>(new EmptyFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}
