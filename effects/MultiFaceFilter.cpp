/*
 * Stores the count and orientation shared by the multi-face filters and passes each to its
 * uniform, located once in lookUpUniforms.
 */
#include "effects/MultiFaceFilter.h"

void MultiFaceFilter::lookUpUniforms() {
    EffectFilter::lookUpUniforms();
    countUniform_ = uniformLocation("count");
    orientationUniform_ = uniformLocation("orientation");
}

void MultiFaceFilter::applyDefaults() {
    EffectFilter::applyDefaults();
    setCount(1);
    setOrientation(kUprightExifOrientation);
}

void MultiFaceFilter::setCount(int count) {
    // Stored as given, with no clamping here.
    count_ = count;
    setInteger(count, countUniform_);
}

void MultiFaceFilter::setOrientation(int exifOrientation) {
    orientation_ = exifOrientation;
    setInteger(exifOrientation, orientationUniform_);
}
