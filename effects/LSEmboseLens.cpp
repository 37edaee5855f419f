/*
 * Loads the emboss filter with its defaults and converts the single value to and from its
 * intensity through kMapping.
 */
#include "effects/LSEmboseLens.h"

void LSEmboseLens::loadLens() {
    loadEffectFilter();
}

void LSEmboseLens::singleValueChanged(float value) {
    withEffectFilter([value](gpu::EmbossFilter& filter) { filter.setIntensity(kMapping.parameter(value)); });
}

float LSEmboseLens::_singleValue() const {
    const auto filter = effectFilter();
    return filter ? kMapping.value(filter->intensity()) : 0;
}
