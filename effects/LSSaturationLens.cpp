/*
 * Loads the saturation filter with saturation 2, twice the picture's own.
 */
#include "effects/LSSaturationLens.h"

void LSSaturationLens::loadLens() {
    loadEffectFilter([](gpu::SaturationFilter& filter) { filter.setSaturation(2.0f); });
}
