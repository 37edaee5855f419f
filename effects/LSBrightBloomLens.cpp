/*
 * Loads the bright bloom filter with its own defaults and does nothing more.
 */
#include "effects/LSBrightBloomLens.h"

void LSBrightBloomLens::loadLens() {
    loadEffectFilter();
}
