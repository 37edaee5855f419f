/*
 * Carries the slider to and from the filter's threshold through kMapping; with no filter yet, it
 * reads 0.
 */
#include "effects/LSBlackAndWhiteLens.h"

void LSBlackAndWhiteLens::singleValueChanged(float value) {
    withEffectFilter(
        [value](BlackAndWhiteFilter& filter) { filter.setThreshold(kMapping.parameter(value)); });
}

float LSBlackAndWhiteLens::_singleValue() const {
    const auto filter = effectFilter();
    return filter ? kMapping.value(filter->threshold()) : 0;
}
