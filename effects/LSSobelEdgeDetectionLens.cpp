/*
 * Loads the Sobel edge filter with no settings of its own.
 */
#include "effects/LSSobelEdgeDetectionLens.h"

void LSSobelEdgeDetectionLens::loadLens() {
    loadEffectFilter();
}
