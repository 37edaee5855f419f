/*
 * Converts the single value to the halftone filter's blackness through kBlackness, 0.5 to 1.5, and
 * back; an unloaded lens reads back 0.
 */
#include "effects/LSHalftoneLens.h"

#include "effects/LinearValueMapping.h"

namespace {
constexpr LinearValueMapping kBlackness{0.5f, 1.5f};
}

void LSHalftoneLens::singleValueChanged(float value) {
    withEffectFilter([value](HalftoneFilter& filter) { filter.setBlackness(kBlackness.parameter(value)); });
}

float LSHalftoneLens::_singleValue() const {
    const auto filter = effectFilter();
    return filter ? kBlackness.value(filter->blackness()) : 0;
}
