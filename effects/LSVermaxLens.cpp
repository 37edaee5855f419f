#include "effects/LSVermaxLens.h"

#include "effects/LinearValueMapping.h"

namespace {
constexpr LinearValueMapping kStripeUnits{40, 440};
// The middle of the value's range.
constexpr float kDefaultStripeUnits = 240;
// The small preview has few pixels, so fewer, wider stripes that still read as stripes there.
constexpr float kPreviewStripeUnits = 80;
}  // namespace

void LSVermaxLens::loadLens() {
    if (loadEffectFilter()) resetDefault();
}

void LSVermaxLens::resetDefault() {
    withEffectFilter([](VermaxFilter& filter) {
        filter.setResolution({kDefaultStripeUnits, kDefaultStripeUnits});
    });
}

void LSVermaxLens::setPreviewImageDefault() {
    withEffectFilter([](VermaxFilter& filter) {
        filter.setResolution({kPreviewStripeUnits, kPreviewStripeUnits});
    });
}

// Library pictures reach the filter upright, camera frames on their side: switching the axis keeps
// the stripes running the same way in the upright picture.
void LSVermaxLens::applyFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](VermaxFilter& filter) { filter.setFlip(flip); });
}

void LSVermaxLens::singleValueChanged(float value) {
    const float units = kStripeUnits.parameter(value);
    withEffectFilter([units](VermaxFilter& filter) { filter.setResolution({units, units}); });
}

float LSVermaxLens::_singleValue() const {
    const auto filter = effectFilter();
    return filter ? kStripeUnits.value(filter->resolution().width) : 0;
}
