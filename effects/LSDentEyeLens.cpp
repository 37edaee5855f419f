/*
 * Dents a face between the eyes in a fixed oval, which is set at load and again on reset, and
 * moves the dent to each detected face.
 */
#include "effects/LSDentEyeLens.h"

#include "imaging/GPUPowerfulImageInput.h"

namespace {
constexpr graphics::Point kDentRatio{1.0f, 0.76f};
}

void LSDentEyeLens::loadLens() {
    loadEffectFilter([](DentFilter& filter) { filter.setDentRatio(kDentRatio); });
}

void LSDentEyeLens::applyFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](DentFilter& filter) { filter.setFlipSizeRatio(flip); });
}

// Besides the middle position and radius, this also restores the dent ratio and an upright
// orientation.
void LSDentEyeLens::resetDefault() {
    withEffectFilter([](DentFilter& filter) {
        filter.setOrientation(kUprightExifOrientation);
        filter.setCount(1);
        filter.setDentRatio(kDentRatio);
        filter.setCenter0({0.5f, 0.5f});
        filter.setCenter1({0.5f, 0.5f});
        filter.setRadius0(0.3f);
        filter.setRadius1(0.3f);
    });
}

// Each dent sits between the eyes and spans one face radius, so it stays on the eye area rather
// than taking in the whole head.
void LSDentEyeLens::facesDetected(const std::vector<media::FaceFeature>& faces) {
    mapFacesToSlots(faces, [this](DentFilter& filter, int slot, const media::FaceFeature& face) {
        filter.setCenter(slot, centerOfEyes(face));
        filter.setRadius(slot, radiusOfFace(face));
    });
}
