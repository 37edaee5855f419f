/*
 * Builds the pixellate program and keeps its cell width, aspect ratio and flip flag. The cell
 * width's lower bound depends on the recorded input width. The aspect ratio follows each input
 * size the pipeline reports, so a later setInputSize replaces a ratio set by hand.
 */
#include "effects/PixellateFilter.h"

#include <algorithm>
#include <string>

#include "effects/EffectShaderFunctions.h"

// The centre snaps the coordinate down to its cell's corner, then adds half a cell; with width
// 0.05, x 0.12 gives 0.10 + 0.025 = 0.125.
const char* const PixellateFilter::kFragmentShader = R"(
uniform float fractionalWidthOfPixel;
uniform float aspectRatio;
uniform int flip;

void main() {
    vec2 cell = flip > 0 ? vec2(fractionalWidthOfPixel / aspectRatio, fractionalWidthOfPixel)
                         : vec2(fractionalWidthOfPixel, fractionalWidthOfPixel / aspectRatio);
    vec2 centre = textureCoordinate - mod(textureCoordinate, cell) + cell / 2.0;
    gl_FragColor = texture2D(inputImageTexture, centre);
}
)";

std::shared_ptr<PixellateFilter> PixellateFilter::create() {
    return createWithFragmentShader(std::string(effect_shaders::kPrologue) + kFragmentShader);
}

std::shared_ptr<PixellateFilter> PixellateFilter::createWithFragmentShader(
    const std::string& fragmentShader) {
    return initialize(std::shared_ptr<PixellateFilter>(new PixellateFilter()), fragmentShader);
}

void PixellateFilter::lookUpUniforms() {
    EffectFilter::lookUpUniforms();
    fractionalWidthOfAPixelUniform_ = uniformLocation("fractionalWidthOfPixel");
    aspectRatioUniform_ = uniformLocation("aspectRatio");
    flipUniform_ = uniformLocation("flip");
}

void PixellateFilter::applyDefaults() {
    EffectFilter::applyDefaults();
    setFractionalWidthOfAPixel(0.05f);
    setAspectRatio(0.75f);
    setFlip(false);
}

void PixellateFilter::setFractionalWidthOfAPixel(float width) {
    const float inputWidth = inputSize().width;
    // The width is floored at one input pixel, so at 1000 pixels wide a requested 0.0004 becomes
    // 0.001, and 0 or a negative width gets the same floor.
    const float onePixel = inputWidth > 0 ? 1.0f / inputWidth : 1.0f / 2048.0f;
    fractionalWidthOfAPixel_ = std::max(width, onePixel);
    setFloat(fractionalWidthOfAPixel_, fractionalWidthOfAPixelUniform_);
}

void PixellateFilter::setAspectRatio(float ratio) {
    aspectRatio_.store(ratio);
    setFloat(ratio, aspectRatioUniform_);
}

void PixellateFilter::setFlip(bool flip) {
    flip_ = flip;
    setFlagUniform(flip, flipUniform_);
}

void PixellateFilter::setInputSize(graphics::Size size, int textureIndex) {
    EffectFilter::setInputSize(size, textureIndex);
    const graphics::Size recorded = inputSize();
    // Reads back the recorded size rather than the argument, and leaves the ratio as it is while
    // either side is zero.
    if (recorded.width > 0 && recorded.height > 0) setAspectRatio(recorded.width / recorded.height);
}
