#include "effects/LSPixellateLens.h"

#include "effects/PixellateFilter.h"

namespace {
constexpr float kInitialWidth = 0.01f;
constexpr float kPreviewWidth = 0.025f;
}  // namespace

void LSPixellateLens::loadLens() {
    auto made = PixellateFilter::create();
    if (made) made->setFractionalWidthOfAPixel(kInitialWidth);
    setSingleFilter(made);
}

std::shared_ptr<PixellateFilter> LSPixellateLens::filter() const {
    return std::dynamic_pointer_cast<PixellateFilter>(singleFilter());
}

void LSPixellateLens::singleValueChanged(float value) {
    if (auto f = filter()) f->setFractionalWidthOfAPixel((value + 1.0f) * 0.05f);
}

float LSPixellateLens::_singleValue() const {
    auto f = filter();
    return f ? f->fractionalWidthOfAPixel() / 0.05f - 1.0f : 0.0f;
}

void LSPixellateLens::resetDefault() {
    if (auto f = filter()) f->setFractionalWidthOfAPixel(kInitialWidth);
}

void LSPixellateLens::setPreviewImageDefault() {
    if (auto f = filter()) f->setFractionalWidthOfAPixel(kPreviewWidth);
}

void LSPixellateLens::setFlipSizeForRatio(bool flip) {
    if (auto f = filter()) f->setFlip(flip);
}
