/*
 * Converts the single value to the light-tunnel filter's circle radius through kRadius, 0 to 0.4,
 * and back; an unloaded lens reads back 0.
 */
#include "effects/LSLightTunnelLens.h"

#include "effects/LinearValueMapping.h"

namespace {
constexpr LinearValueMapping kRadius{0, 0.4f};
}

void LSLightTunnelLens::singleValueChanged(float value) {
    withEffectFilter([value](LightTunnelFilter& filter) { filter.setRadius(kRadius.parameter(value)); });
}

float LSLightTunnelLens::_singleValue() const {
    const auto filter = effectFilter();
    return filter ? kRadius.value(filter->radius()) : 0;
}
