/*
 * Loads the blockhead filter and drives it from detected faces. Each face that is mapped to a slot
 * centres its block at the face's eyes, with a size taken from the eyes.
 */
#include "effects/LSBlockheadLens.h"

#include "imaging/GPUPowerfulImageInput.h"

void LSBlockheadLens::loadLens() {
    loadEffectFilter();
}

void LSBlockheadLens::applyFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](BlockheadFilter& filter) { filter.setFlipSizeRatio(flip); });
}

// Back to the filter's own starting face, an upright face like the frames it sits in.
void LSBlockheadLens::resetDefault() {
    withEffectFilter([](BlockheadFilter& filter) {
        filter.setOrientation(kUprightExifOrientation);
        filter.setCount(1);
        filter.setCenter0({0.5f, 0.4f});
        filter.setRadius0(0.2f);
    });
}

void LSBlockheadLens::facesDetected(const std::vector<media::FaceFeature>& faces) {
    mapFacesToSlots(faces, [this](BlockheadFilter& filter, int slot, const media::FaceFeature& face) {
        // Centre and radius come from the eyes rather than from the whole face, unlike the bulge
        // lens, which uses centerOfFace and radiusOfFace.
        filter.setCenter(slot, centerOfEyes(face));
        filter.setRadius(slot, radiusOfEyes(face));
    });
}
