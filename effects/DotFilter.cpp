/*
 * Polka-dot pass. create() builds the program, lookUpUniforms finds three uniforms and
 * applyDefaults sets width 0.05, scaling 0.9 and aspect 0.75. setInputSize runs after the base's
 * own bookkeeping and derives aspectRatio from the recorded size. An explicit setAspectRatio
 * therefore holds only until the next input size arrives.
 */
#include "effects/DotFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// A width of 0 or less has no cells to divide the picture into (mod by 0 is undefined): each
// pixel is then its own cell, and so its own dot, and passes unchanged.
const char* const DotFilter::kFragmentShader = R"(
uniform float fractionalWidthOfPixel;
uniform float aspectRatio;
uniform float dotScaling;

void main() {
    if (fractionalWidthOfPixel <= 0.0) {
        gl_FragColor = vec4(texture2D(inputImageTexture, textureCoordinate).rgb, 1.0);
        return;
    }
    vec2 cell = vec2(fractionalWidthOfPixel, fractionalWidthOfPixel / aspectRatio);
    vec2 centre = textureCoordinate - mod(textureCoordinate, cell) + cell / 2.0;
    vec2 stretchedPixel = vec2(textureCoordinate.x, textureCoordinate.y * aspectRatio + 0.5 - 0.5 * aspectRatio);
    vec2 stretchedCentre = vec2(centre.x, centre.y * aspectRatio + 0.5 - 0.5 * aspectRatio);
    float inside = step(distance(stretchedPixel, stretchedCentre), fractionalWidthOfPixel * 0.5 * dotScaling);
    gl_FragColor = vec4(texture2D(inputImageTexture, centre).rgb * inside, 1.0);
}
)";

std::shared_ptr<DotFilter> DotFilter::create() {
    return initialize(std::shared_ptr<DotFilter>(new DotFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}

void DotFilter::lookUpUniforms() {
    EffectFilter::lookUpUniforms();
    fractionalWidthOfAPixelUniform_ = uniformLocation("fractionalWidthOfPixel");
    dotScalingUniform_ = uniformLocation("dotScaling");
    aspectRatioUniform_ = uniformLocation("aspectRatio");
}

void DotFilter::applyDefaults() {
    EffectFilter::applyDefaults();
    // Worked number: with width 0.05 and aspect 0.75, cells are 0.05 by about 0.067 of the
    // picture, and a dot's diameter is 0.9 × 0.05 = 0.045 in the stretched space.
    setFractionalWidthOfAPixel(0.05f);
    setDotScaling(0.9f);
    setAspectRatio(0.75f);
}

void DotFilter::setFractionalWidthOfAPixel(float width) {
    fractionalWidthOfAPixel_ = width;
    setFloat(width, fractionalWidthOfAPixelUniform_);
}

void DotFilter::setDotScaling(float scaling) {
    dotScaling_ = scaling;
    setFloat(scaling, dotScalingUniform_);
}

void DotFilter::setAspectRatio(float ratio) {
    aspectRatio_.store(ratio);
    setFloat(ratio, aspectRatioUniform_);
}

void DotFilter::setInputSize(graphics::Size size, int textureIndex) {
    EffectFilter::setInputSize(size, textureIndex);
    // Reads back the size the base recorded rather than the argument, so the ratio follows
    // whatever the base stored.
    const graphics::Size recorded = inputSize();
    // A zero side would divide by zero, so the ratio then keeps its last value.
    if (recorded.width <= 0 || recorded.height <= 0) return;
    // Width over height, or height over width when flip is set; flip is read here, so setFlip only
    // matters from the next input size.
    setAspectRatio(flip() ? recorded.height / recorded.width : recorded.width / recorded.height);
}
