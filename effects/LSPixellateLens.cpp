/*
 * Drives the pixellate filter's fractional pixel width: slider value v sets the width to (v + 1) ×
 * 0.05, and the inverse reads it back. Loading, reset and preview each set a fixed width.
 */
#include "effects/LSPixellateLens.h"

namespace {
constexpr float kInitialWidth = 0.01f;
constexpr float kPreviewWidth = 0.025f;
}  // namespace

void LSPixellateLens::loadLens() {
    loadEffectFilter([](PixellateFilter& filter) { filter.setFractionalWidthOfAPixel(kInitialWidth); });
}

void LSPixellateLens::singleValueChanged(float value) {
    withEffectFilter(
        [value](PixellateFilter& filter) { filter.setFractionalWidthOfAPixel((value + 1.0f) * 0.05f); });
}

float LSPixellateLens::_singleValue() const {
    const auto filter = effectFilter();
    // With width 0.01, as after loading, the value reads 0.01 / 0.05 − 1 = −0.8; with no filter it
    // reads 0.
    return filter ? filter->fractionalWidthOfAPixel() / 0.05f - 1.0f : 0.0f;
}

void LSPixellateLens::resetDefault() {
    withEffectFilter([](PixellateFilter& filter) { filter.setFractionalWidthOfAPixel(kInitialWidth); });
}

void LSPixellateLens::setPreviewImageDefault() {
    withEffectFilter([](PixellateFilter& filter) { filter.setFractionalWidthOfAPixel(kPreviewWidth); });
}

void LSPixellateLens::applyFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](PixellateFilter& filter) { filter.setFlip(flip); });
}
