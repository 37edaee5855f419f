/*
 * Builds an effect filter over the default vertex stage, then looks uniforms up before applying
 * defaults, so setters find their locations; the size hook refits sizeRatio to each input size.
 */
#include "effects/EffectFilter.h"

#include <algorithm>

#include "platform/gpu/Program.h"

bool EffectFilter::initWithFragmentShader(const std::string& fragmentShader) {
    if (!initWithShaders(gpu::kDefaultVertexShader, fragmentShader, nullptr)) return false;
    lookUpUniforms();
    applyDefaults();
    return true;
}

void EffectFilter::lookUpUniforms() {
    sizeRatioUniform_ = uniformLocation("sizeRatio");
}

void EffectFilter::applyDefaults() {
    setSizeRatio({1, 1});
}

int EffectFilter::uniformLocation(const char* name) const {
    return program() ? program()->uniformIndex(name) : -1;
}

void EffectFilter::setSizeRatio(graphics::Point ratio) {
    sizeRatio_.store(ratio);
    setDirectUniform(ratio, sizeRatioUniform_);
}

void EffectFilter::setFlipSizeRatio(bool flip) {
    // exchange answers the old flag, so only a real change requests size setup.
    if (flipSizeRatio_.exchange(flip) != flip) setNeedsSizeSetup();
}

// Size 200×100: m is 200, giving (2, 1) unflipped and (1, 2) flipped.
graphics::Point EffectFilter::sizeRatioForSize(graphics::Size size, bool flip) {
    const float m = std::max(size.width, size.height);
    return flip ? graphics::Point{m / size.width, m / size.height}
                : graphics::Point{m / size.height, m / size.width};
}

void EffectFilter::setupFilterForSize(graphics::Size uprightInputSize) {
    if (hasSizeRatio()) setSizeRatio(sizeRatioForSize(uprightInputSize, flipSizeRatio()));
}
