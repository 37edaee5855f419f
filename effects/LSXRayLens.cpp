/*
 * Loads the x-ray filter with no settings of its own.
 */
#include "effects/LSXRayLens.h"

void LSXRayLens::loadLens() {
    loadEffectFilter();
}
