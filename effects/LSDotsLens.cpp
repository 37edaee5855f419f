#include "effects/LSDotsLens.h"

#include "effects/DotFilter.h"

namespace {
constexpr float kDotScaling = 0.9f;
constexpr float kInitialWidth = 0.02f;
constexpr float kPreviewWidth = 0.04f;
}  // namespace

void LSDotsLens::loadLens() {
    auto made = DotFilter::create();
    if (made) {
        made->setDotScaling(kDotScaling);
        made->setFractionalWidthOfAPixel(kInitialWidth);
    }
    setSingleFilter(made);
}

std::shared_ptr<DotFilter> LSDotsLens::filter() const {
    return std::dynamic_pointer_cast<DotFilter>(singleFilter());
}

void LSDotsLens::singleValueChanged(float value) {
    if (auto f = filter()) f->setFractionalWidthOfAPixel((value + 1.0f) * 0.1f + 0.005f);
}

float LSDotsLens::_singleValue() const {
    auto f = filter();
    return f ? (f->fractionalWidthOfAPixel() - 0.005f) / 0.1f - 1.0f : 0.0f;
}

void LSDotsLens::resetDefault() {
    if (auto f = filter()) f->setFractionalWidthOfAPixel(kInitialWidth);
}

void LSDotsLens::setPreviewImageDefault() {
    if (auto f = filter()) f->setFractionalWidthOfAPixel(kPreviewWidth);
}

void LSDotsLens::setFlipSizeForRatio(bool flip) {
    if (auto f = filter()) f->setFlip(flip);
}
