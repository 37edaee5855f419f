/*
 * Maps the slider value onto the sepia filter's intensity through the lens's linear mapping, and
 * reads it back the same way.
 */
#include "effects/LSSepiaLens.h"

void LSSepiaLens::loadLens() {
    loadEffectFilter();
}

void LSSepiaLens::singleValueChanged(float value) {
    withEffectFilter([value](gpu::SepiaFilter& filter) { filter.setIntensity(kMapping.parameter(value)); });
}

float LSSepiaLens::_singleValue() const {
    const auto filter = effectFilter();
    return filter ? kMapping.value(filter->intensity()) : 0;
}
