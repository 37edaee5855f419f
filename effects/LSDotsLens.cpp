/*
 * Sets the dot filter's cell width: 0.02 of the picture at load and reset, 0.04 for a preview
 * image, and otherwise a linear map of the single value.
 */
#include "effects/LSDotsLens.h"

namespace {
constexpr float kDotScaling = 0.9f;
constexpr float kInitialWidth = 0.02f;
constexpr float kPreviewWidth = 0.04f;
}  // namespace

void LSDotsLens::loadLens() {
    loadEffectFilter([](DotFilter& filter) {
        filter.setDotScaling(kDotScaling);
        filter.setFractionalWidthOfAPixel(kInitialWidth);
    });
}

// Width is (value + 1) × 0.1 + 0.005, so value −1 gives 0.005, 0 gives 0.105 and 1 gives 0.205;
// _singleValue inverts this, so the load width 0.02 reads back as −0.85.
void LSDotsLens::singleValueChanged(float value) {
    withEffectFilter(
        [value](DotFilter& filter) { filter.setFractionalWidthOfAPixel((value + 1.0f) * 0.1f + 0.005f); });
}

float LSDotsLens::_singleValue() const {
    const auto filter = effectFilter();
    return filter ? (filter->fractionalWidthOfAPixel() - 0.005f) / 0.1f - 1.0f : 0.0f;
}

void LSDotsLens::resetDefault() {
    withEffectFilter([](DotFilter& filter) { filter.setFractionalWidthOfAPixel(kInitialWidth); });
}

void LSDotsLens::setPreviewImageDefault() {
    withEffectFilter([](DotFilter& filter) { filter.setFractionalWidthOfAPixel(kPreviewWidth); });
}

void LSDotsLens::applyFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](DotFilter& filter) { filter.setFlip(flip); });
}
