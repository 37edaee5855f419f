/*
 * Loads the cross-hatch filter with its defaults and converts the single value to and from its
 * line spacing through kMapping.
 */
#include "effects/LSCrossHatchLens.h"

void LSCrossHatchLens::loadLens() {
    loadEffectFilter();
}

void LSCrossHatchLens::singleValueChanged(float value) {
    withEffectFilter(
        [value](gpu::CrosshatchFilter& filter) { filter.setSpacing(kMapping.parameter(value)); });
}

float LSCrossHatchLens::_singleValue() const {
    const auto filter = effectFilter();
    return filter ? kMapping.value(filter->spacing()) : 0;
}
