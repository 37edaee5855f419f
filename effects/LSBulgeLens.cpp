/*
 * Loads the bulge filter and drives it from detected faces, centring each slot's bulge on its face
 * with a radius taken from the face. A reset returns to one bulge of radius 0.3 at the middle of
 * the picture.
 */
#include "effects/LSBulgeLens.h"

void LSBulgeLens::loadLens() {
    loadEffectFilter();
}

void LSBulgeLens::applyFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](BulgeFilter& filter) { filter.setFlipSizeRatio(flip); });
}

void LSBulgeLens::resetDefault() {
    withEffectFilter([](BulgeFilter& filter) {
        filter.setCount(1);
        filter.setCenter0({0.5f, 0.5f});
        filter.setRadius0(0.3f);
    });
}

void LSBulgeLens::facesDetected(const std::vector<media::FaceFeature>& faces) {
    mapFacesToSlots(faces, [this](BulgeFilter& filter, int slot, const media::FaceFeature& face) {
        filter.setCenter(slot, centerOfFace(face));
        filter.setRadius(slot, radiusOfFace(face));
    });
}
