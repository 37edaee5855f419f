#include "effects/LSBrightBloomLens.h"

#include "effects/BrightBloomFilter.h"

void LSBrightBloomLens::loadLens() {
    setSingleFilter(BrightBloomFilter::create());
}
