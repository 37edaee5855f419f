/*
 * Loads the sketch filter with no settings of its own.
 */
#include "effects/LSSketchLens.h"

void LSSketchLens::loadLens() {
    loadEffectFilter();
}
