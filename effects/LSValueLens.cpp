/*
 * Maps the slider value onto the brightness filter through the lens's linear mapping and reads it
 * back through the inverse; with no filter the value is 0.
 */
#include "effects/LSValueLens.h"

void LSValueLens::loadLens() {
    loadEffectFilter();
}

void LSValueLens::singleValueChanged(float value) {
    withEffectFilter(
        [value](gpu::BrightnessFilter& filter) { filter.setBrightness(kMapping.parameter(value)); });
}

float LSValueLens::_singleValue() const {
    const auto filter = effectFilter();
    return filter ? kMapping.value(filter->brightness()) : 0;
}
