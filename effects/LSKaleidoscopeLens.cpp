#include "effects/LSKaleidoscopeLens.h"

#include <cmath>

#include "effects/KaleidoscopeFilter.h"

void LSKaleidoscopeLens::loadLens() {
    setSingleFilter(KaleidoscopeFilter::create());
}

std::shared_ptr<KaleidoscopeFilter> LSKaleidoscopeLens::filter() const {
    return std::dynamic_pointer_cast<KaleidoscopeFilter>(singleFilter());
}

void LSKaleidoscopeLens::singleValueChanged(float value) {
    // std::lround takes halves away from zero, so 0.125 already gives a ninth wedge.
    if (auto f = filter()) f->setRepeatCount(8 + int(std::lround(4.0f * value)));
}

float LSKaleidoscopeLens::_singleValue() const {
    auto f = filter();
    return f ? float(f->repeatCount() - 8) * 0.25f : 0.0f;
}

void LSKaleidoscopeLens::setPreviewCameraPositionBack(bool back) {
    forcelyLoadLens();
    if (auto f = filter()) f->setDirection(back ? 1 : 3);
}

void LSKaleidoscopeLens::setFlipSizeForRatio(bool flip) {
    if (auto f = filter()) f->setDirection(flip ? 2 : 1);
}
