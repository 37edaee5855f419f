/*
 * Sets up the twirl filter. Reset places a single region at the middle with radius 0.3. Each face
 * that mapFacesToSlots hands a slot is twirled at the face's centre over twice the eyes' radius.
 */
#include "effects/LSTwirlLens.h"

void LSTwirlLens::loadLens() {
    loadEffectFilter();
}

void LSTwirlLens::resetDefault() {
    withEffectFilter([](TwirlFilter& filter) {
        filter.setCount(1);
        filter.setCenter0({0.5f, 0.5f});
        filter.setRadius0(0.3f);
    });
}

void LSTwirlLens::facesDetected(const std::vector<media::FaceFeature>& faces) {
    mapFacesToSlots(faces, [this](TwirlFilter& filter, int slot, const media::FaceFeature& face) {
        filter.setCenter(slot, centerOfFace(face));
        filter.setRadius(slot, 2 * radiusOfEyes(face));
    });
}
