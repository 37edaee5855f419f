/*
 * Maps the single value linearly to the sketch filter's threshold, 0.3 × value + 0.6, so value 0
 * gives 0.6 and value 1 gives 0.9.
 */
#include "effects/LSEdgeSketchLens.h"

void LSEdgeSketchLens::loadLens() {
    loadEffectFilter();
}

void LSEdgeSketchLens::singleValueChanged(float value) {
    withEffectFilter([value](EdgeSketchFilter& filter) { filter.setThreshold(0.3f * value + 0.6f); });
}

float LSEdgeSketchLens::_singleValue() const {
    const auto filter = effectFilter();
    return filter ? (filter->threshold() - 0.6f) / 0.3f : 0.0f;
}
