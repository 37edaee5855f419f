/*
 * Drives the frog filter through the shared mouth-face steps: resetMouthFaceDefault for the
 * no-face state and fillMouthFaceSlot for each detected face's slot.
 */
#include "effects/LSFrogLens.h"

#include "effects/MouthFaceLensSteps.h"

void LSFrogLens::loadLens() {
    loadEffectFilter();
}

void LSFrogLens::applyFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](FrogFilter& filter) { filter.setFlipSizeRatio(flip); });
}

void LSFrogLens::resetDefault() {
    withEffectFilter([](FrogFilter& filter) { resetMouthFaceDefault(filter); });
}

// An empty face list leaves the slots as they were.
void LSFrogLens::facesDetected(const std::vector<media::FaceFeature>& faces) {
    mapFacesToSlots(faces, [this](FrogFilter& filter, int slot, const media::FaceFeature& face) {
        fillMouthFaceSlot(*this, filter, slot, face);
    });
}
