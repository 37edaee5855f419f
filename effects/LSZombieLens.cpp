/*
 * Loads the zombie filter with no settings of its own.
 */
#include "effects/LSZombieLens.h"

void LSZombieLens::loadLens() {
    loadEffectFilter();
}
