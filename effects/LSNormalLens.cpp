/*
 * Draws the geometry of detected faces: each face's slot gets a centre, radius, eyes and mouth,
 * while a reset or an empty detection sets the count to 0 so nothing is drawn.
 */
#include "effects/LSNormalLens.h"

void LSNormalLens::loadLens() {
    loadEffectFilter();
}

void LSNormalLens::applyFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](FaceDetectFilter& filter) { filter.setFlipSizeRatio(flip); });
}

void LSNormalLens::resetDefault() {
    withEffectFilter([](FaceDetectFilter& filter) { filter.setCount(0); });
}

void LSNormalLens::facesDetected(const std::vector<media::FaceFeature>& faces) {
    // mapFacesToSlots ignores an empty list, so this branch clears the drawing itself, still
    // taking the current input orientation.
    if (faces.empty()) {
        withEffectFilter([this](FaceDetectFilter& filter) {
            filter.setOrientation(inputOrientation());
            filter.setCount(0);
        });
        return;
    }
    mapFacesToSlots(faces, [this](FaceDetectFilter& filter, int slot, const media::FaceFeature& face) {
        fillSlot(filter, slot, face);
    });
}

// Fills all five geometry fields of a slot, where the dent lenses set only a centre and a radius.
void LSNormalLens::fillSlot(FaceDetectFilter& filter, int slot, const media::FaceFeature& face) const {
    filter.setCenterFace(slot, centerOfFace(face));
    filter.setRadiusFace(slot, radiusOfFace(face));
    filter.setLeftEye(slot, leftEyeOfFace(face));
    filter.setRightEye(slot, rightEyeOfFace(face));
    filter.setMouth(slot, mouthOfFace(face));
}
