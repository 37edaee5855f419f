#include "effects/LSXRayLens.h"

#include "effects/XRayFilter.h"

void LSXRayLens::loadLens() {
    setSingleFilter(XRayFilter::create());
}
