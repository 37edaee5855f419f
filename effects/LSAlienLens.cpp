/*
 * Loads the alien filter and feeds it from detected faces. Each face that is mapped to a slot is
 * filled through the shared mouth-face steps, which also supply the reset.
 */
#include "effects/LSAlienLens.h"

#include "effects/MouthFaceLensSteps.h"

void LSAlienLens::loadLens() {
    loadEffectFilter();
}

void LSAlienLens::applyFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](AlienFilter& filter) { filter.setFlipSizeRatio(flip); });
}

void LSAlienLens::resetDefault() {
    withEffectFilter([](AlienFilter& filter) { resetMouthFaceDefault(filter); });
}

void LSAlienLens::facesDetected(const std::vector<media::FaceFeature>& faces) {
    mapFacesToSlots(faces, [this](AlienFilter& filter, int slot, const media::FaceFeature& face) {
        fillMouthFaceSlot(*this, filter, slot, face);
    });
}
