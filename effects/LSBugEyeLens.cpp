/*
 * Loads the bug-eye filter and drives it from detected faces. Each face that is mapped to a slot
 * gets both eye positions, a centre taken from the eyes, and a radius taken from the eyes.
 */
#include "effects/LSBugEyeLens.h"

#include "imaging/GPUPowerfulImageInput.h"

void LSBugEyeLens::loadLens() {
    loadEffectFilter();
}

void LSBugEyeLens::applyFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](BugEyeFilter& filter) { filter.setFlipSizeRatio(flip); });
}

void LSBugEyeLens::resetDefault() {
    withEffectFilter([](BugEyeFilter& filter) {
        filter.setOrientation(kUprightExifOrientation);
        // Only slot 0 is given a default face.
        filter.setCount(1);
        filter.setLefteye0({0.3f, 0.45f});
        filter.setRighteye0({0.7f, 0.45f});
        filter.setRadius0(0.1f);
        filter.setCenter0({0.5f, 0.5f});
    });
}

void LSBugEyeLens::facesDetected(const std::vector<media::FaceFeature>& faces) {
    mapFacesToSlots(faces, [this](BugEyeFilter& filter, int slot, const media::FaceFeature& face) {
        // Centre, both eyes and radius are all written for the slot, so none of these four keeps a
        // value from an earlier face.
        filter.setCenter(slot, centerOfEyes(face));
        filter.setLefteye(slot, leftEyeOfFace(face));
        filter.setRighteye(slot, rightEyeOfFace(face));
        filter.setRadius(slot, radiusOfEyes(face));
    });
}
