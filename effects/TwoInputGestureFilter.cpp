#include "effects/TwoInputGestureFilter.h"

#include "platform/gpu/Program.h"

bool TwoInputGestureFilter::initWithGestureShader(const std::string& fragmentShader) {
    if (!initWithShaders(kTwoInputVertexShader, fragmentShader, nullptr)) return false;
    translationUniform_ = program()->uniformIndex("translation");
    scaleUniform_ = program()->uniformIndex("scale");
    rotationUniform_ = program()->uniformIndex("rotation");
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
