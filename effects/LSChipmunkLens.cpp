/*
 * Loads the chipmunk filter and drives it from detected faces. Each face that is mapped to a slot
 * gets its two eyes, a centre taken from the eyes, and a radius taken from the eyes.
 */
#include "effects/LSChipmunkLens.h"

#include "imaging/GPUPowerfulImageInput.h"

void LSChipmunkLens::loadLens() {
    loadEffectFilter();
}

void LSChipmunkLens::applyFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](ChipmunkFilter& filter) { filter.setFlipSizeRatio(flip); });
}

void LSChipmunkLens::resetDefault() {
    withEffectFilter([](ChipmunkFilter& filter) {
        filter.setOrientation(kUprightExifOrientation);
        filter.setCount(1);
        // The default centre lies midway between the default eyes: ((0.3 + 0.7) / 2, 0.45).
        filter.setCenter0({0.5f, 0.45f});
        filter.setLefteye0({0.3f, 0.45f});
        filter.setRighteye0({0.7f, 0.45f});
        filter.setRadius0(0.1f);
    });
}

void LSChipmunkLens::facesDetected(const std::vector<media::FaceFeature>& faces) {
    mapFacesToSlots(faces, [this](ChipmunkFilter& filter, int slot, const media::FaceFeature& face) {
        // All four values are written for the slot, so none of them keeps a value from an earlier
        // face.
        filter.setCenter(slot, centerOfEyes(face));
        filter.setLefteye(slot, leftEyeOfFace(face));
        filter.setRighteye(slot, rightEyeOfFace(face));
        filter.setRadius(slot, radiusOfEyes(face));
    });
}
