/*
 * Loads the threshold filter at blur size 2 and carries the slider to and from the blur size
 * through kMapping.
 */
#include "effects/LSAdaptiveThresholdLens.h"

void LSAdaptiveThresholdLens::loadLens() {
    loadEffectFilter([](gpu::AdaptiveThresholdFilter& filter) { filter.setBlurSize(2.0f); });
}

void LSAdaptiveThresholdLens::singleValueChanged(float value) {
    withEffectFilter(
        [value](gpu::AdaptiveThresholdFilter& filter) { filter.setBlurSize(kMapping.parameter(value)); });
}

float LSAdaptiveThresholdLens::_singleValue() const {
    const auto filter = effectFilter();
    // Before a filter exists, the slider reads 0.
    return filter ? kMapping.value(filter->blurSize()) : 0;
}
