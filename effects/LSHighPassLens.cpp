#include "effects/LSHighPassLens.h"

#include "effects/HighPassFilter.h"

void LSHighPassLens::loadLens() {
    setSingleFilter(HighPassFilter::create());
}
