/*
 * Loads the colour-invert filter as the lens's only filter; it takes no parameters here.
 */
#include "effects/LSInvertLens.h"

void LSInvertLens::loadLens() {
    loadEffectFilter();
}
