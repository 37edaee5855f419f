/*
 * Loads the pop art filter with no settings of its own.
 */
#include "effects/LSPopArtLens.h"

void LSPopArtLens::loadLens() {
    loadEffectFilter();
}
