/*
 * Names the resource picture this lookup lens reads its look from.
 */
#include "effects/LSOstrelleLens.h"

graphics::ImagePtr LSOstrelleLens::lookupImage() const {
    return resourceLookupImage("lookup_ostrelle.png");
}
