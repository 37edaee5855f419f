/*
 * Builds the two-input gesture program and keeps translation, scale, rotation and the source crop
 * in atomics alongside their uniforms. initWithGestureShader finds the uniform locations the
 * setters write to, then sends the stored crop and resets the gesture. Every change to an input's
 * size or rotation recomputes the crop from both inputs.
 */
#include "effects/TwoInputGestureFilter.h"

#include <utility>

#include "platform/gpu/Program.h"

bool TwoInputGestureFilter::initWithGestureShader(const std::string& fragmentShader) {
    if (!initWithShaders(kTwoInputVertexShader, fragmentShader, nullptr)) return false;
    translationUniform_ = program()->uniformIndex("translation");
    scaleUniform_ = program()->uniformIndex("scale");
    rotationUniform_ = program()->uniformIndex("rotation");
    sourceCropUniform_ = program()->uniformIndex("sourceCrop");
    // Sent here because fitSourceToPicture sends the crop only when it changes.
    setPoint(sourceCrop_.load(), sourceCropUniform_);
    setTranslation({0, 0});
    setScale(1.0f);
    setRotation(0.0f);
    return true;
}

void TwoInputGestureFilter::setTranslation(graphics::Point translation) {
    translation_.store(translation);
    setPoint(translation, translationUniform_);
}

void TwoInputGestureFilter::setScale(float scale) {
    scale_.store(scale);
    setFloat(scale, scaleUniform_);
}

void TwoInputGestureFilter::setRotation(float rotation) {
    rotation_.store(rotation);
    setFloat(rotation, rotationUniform_);
}

void TwoInputGestureFilter::setInputSize(graphics::Size size, int textureIndex) {
    TwoInputShaderFilter::setInputSize(size, textureIndex);
    fitSourceToPicture();
}

void TwoInputGestureFilter::setInputRotation(gpu::Rotation rotation, int textureIndex) {
    TwoInputShaderFilter::setInputRotation(rotation, textureIndex);
    fitSourceToPicture();
}

void TwoInputGestureFilter::fitSourceToPicture() {
    const graphics::Size picture = inputSize();
    graphics::Size source = secondInputSize();
    const bool turned = gpu::rotationSwapsWidthAndHeight(secondInputRotation());
    // The second input's shape is compared upright, so a turned source has its sides swapped
    // first.
    if (turned) std::swap(source.width, source.height);
    if (picture.isEmpty() || source.isEmpty()) return;
    const float pictureShape = picture.width / picture.height, sourceShape = source.width / source.height;
    graphics::Point crop{1, 1};
    // Keeps the centred part at the picture's shape: a 16:9 source (1.78) over a 3:4 picture
    // (0.75) keeps 0.75 / 1.78 ≈ 0.42 of its width.
    if (sourceShape > pictureShape)
        crop.x = pictureShape / sourceShape;
    else
        crop.y = sourceShape / pictureShape;
    // The shader samples the face's texture as stored, on its side when the input is turned.
    if (turned) std::swap(crop.x, crop.y);
    // exchange stores the new crop, and the uniform is set only when it differs from the old one.
    const graphics::Point previous = sourceCrop_.exchange(crop);
    if (previous.x != crop.x || previous.y != crop.y) setPoint(crop, sourceCropUniform_);
}
