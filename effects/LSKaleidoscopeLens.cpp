#include "effects/LSKaleidoscopeLens.h"

#include <cmath>

void LSKaleidoscopeLens::loadLens() {
    loadEffectFilter();
}

void LSKaleidoscopeLens::singleValueChanged(float value) {
    // std::lround takes halves away from zero, so 0.125 already gives a ninth wedge.
    const int count = 8 + int(std::lround(4.0f * value));
    withEffectFilter([count](KaleidoscopeFilter& filter) { filter.setRepeatCount(count); });
}

float LSKaleidoscopeLens::_singleValue() const {
    const auto filter = effectFilter();
    return filter ? float(filter->repeatCount() - 8) * 0.25f : 0.0f;
}

// The front camera's frames are not mirrored (gpu::CameraSource): they fold like the back
// camera's and a picture's, so neither side flips the turned picture.
void LSKaleidoscopeLens::setPreviewCameraPositionBack(bool /*back*/) {
    forcelyLoadLens();
    withEffectFilter([](KaleidoscopeFilter& filter) { filter.setDirection(1); });
}

void LSKaleidoscopeLens::applyFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](KaleidoscopeFilter& filter) { filter.setDirection(flip ? 2 : 1); });
}
