/*
 * Converts the single value to the fisheye filter's exponent through kExponent, 0.7 to 2.7, and
 * back; an unloaded lens reads back 0.
 */
#include "effects/LSFisheyeLens.h"

#include "effects/LinearValueMapping.h"

namespace {
constexpr LinearValueMapping kExponent{0.7f, 2.7f};
}

void LSFisheyeLens::singleValueChanged(float value) {
    withEffectFilter([value](FisheyeFilter& filter) { filter.setValue(kExponent.parameter(value)); });
}

float LSFisheyeLens::_singleValue() const {
    const auto filter = effectFilter();
    return filter ? kExponent.value(filter->value()) : 0;
}
