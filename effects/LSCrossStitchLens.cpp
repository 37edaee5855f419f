/*
 * Converts the single value to the cross-stitch filter's stitch size through kStitchingSize and
 * back; an unloaded lens reads back 0.
 */
#include "effects/LSCrossStitchLens.h"

#include "effects/LinearValueMapping.h"

namespace {
constexpr LinearValueMapping kStitchingSize{3, 27};
}

void LSCrossStitchLens::singleValueChanged(float value) {
    withEffectFilter(
        [value](CrossStitchFilter& filter) { filter.setStitchingSize(kStitchingSize.parameter(value)); });
}

float LSCrossStitchLens::_singleValue() const {
    const auto filter = effectFilter();
    return filter ? kStitchingSize.value(filter->stitchingSize()) : 0;
}
