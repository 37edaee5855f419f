/*
 * Supplies the Brunk lens's lookup image from the bundled resources.
 */
#include "imaging/LSBrunetkaLens.h"

graphics::ImagePtr LSBrunetkaLens::lookupImage() const {
    return resourceLookupImage("lookup_brunetka.png");
}
