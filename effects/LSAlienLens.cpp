#include "effects/LSAlienLens.h"

void LSAlienLens::loadLens() {
    loadEffectFilter();
}

void LSAlienLens::setFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](AlienFilter& filter) { filter.setFlipSizeRatio(flip); });
}

void LSAlienLens::resetDefault() {
    withEffectFilter([](AlienFilter& filter) {
        filter.setOrientation(6);
        filter.setCount(1);
        filter.setLefteye0({0.3f, 0.45f});
        filter.setRighteye0({0.7f, 0.45f});
        filter.setMouth0({0.5f, 0.7f});
        filter.setRadius0(0.1f);
    });
}

void LSAlienLens::facesDetected(const std::vector<media::FaceFeature>& faces) {
    mapFacesToSlots(faces, [this](AlienFilter& filter, int slot, const media::FaceFeature& face) {
        filter.setMouth(slot, mouthOfFace(face));
        filter.setLefteye(slot, leftEyeOfFace(face));
        filter.setRighteye(slot, rightEyeOfFace(face));
        filter.setRadius(slot, radiusOfFace(face));
    });
}
