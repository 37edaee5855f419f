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

void LSKaleidoscopeLens::setPreviewCameraPositionBack(bool back) {
    forcelyLoadLens();
    withEffectFilter([back](KaleidoscopeFilter& filter) { filter.setDirection(back ? 1 : 3); });
}

void LSKaleidoscopeLens::applyFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](KaleidoscopeFilter& filter) { filter.setDirection(flip ? 2 : 1); });
}
