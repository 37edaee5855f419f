/*
 * Loads the CGA colour-space filter with its own defaults and does nothing more.
 */
#include "effects/LSCGALens.h"

void LSCGALens::loadLens() {
    loadEffectFilter();
}
