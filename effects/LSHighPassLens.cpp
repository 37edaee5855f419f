/*
 * Loads the high-pass filter, with its defaults, as the lens's only filter.
 */
#include "effects/LSHighPassLens.h"

void LSHighPassLens::loadLens() {
    loadEffectFilter();
}
