/*
 * Sets up the stretch filter. Reset places a single region at the middle with radius 0.3.
 */
#include "effects/LSStretchLens.h"

void LSStretchLens::loadLens() {
    loadEffectFilter();
}

void LSStretchLens::applyFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](StretchFilter& filter) { filter.setFlipSizeRatio(flip); });
}

void LSStretchLens::resetDefault() {
    withEffectFilter([](StretchFilter& filter) {
        filter.setCount(1);
        filter.setCenter0({0.5f, 0.5f});
        filter.setRadius0(0.3f);
    });
}

// Each face that mapFacesToSlots hands a slot is stretched at the face's centre over the face's
// radius.
void LSStretchLens::facesDetected(const std::vector<media::FaceFeature>& faces) {
    mapFacesToSlots(faces, [this](StretchFilter& filter, int slot, const media::FaceFeature& face) {
        filter.setCenter(slot, centerOfFace(face));
        filter.setRadius(slot, radiusOfFace(face));
    });
}
