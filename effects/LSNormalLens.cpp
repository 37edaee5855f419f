#include "effects/LSNormalLens.h"

#include <algorithm>

void LSNormalLens::loadLens() {
    loadEffectFilter();
}

void LSNormalLens::setFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](FaceDetectFilter& filter) { filter.setFlipSizeRatio(flip); });
}

void LSNormalLens::resetDefault() {
    withEffectFilter([](FaceDetectFilter& filter) { filter.setCount(0); });
}

void LSNormalLens::facesDetected(const std::vector<media::FaceFeature>& faces) {
    withEffectFilter([&](FaceDetectFilter& filter) {
        filter.setOrientation(inputOrientation());
        if (faces.empty()) {
            filter.setCount(0);
            return;
        }
        fillSlot(filter, 0, faces[0]);
        if (!useMultipleFaceDetection()) {
            filter.setCount(1);
            return;
        }
        filter.setCount(int(faces.size()));
        for (int k = 1; k < std::min(int(faces.size()), FaceDetectFilter::kSlots); ++k)
            fillSlot(filter, k, faces[k]);
    });
}

void LSNormalLens::fillSlot(FaceDetectFilter& filter, int slot, const media::FaceFeature& face) const {
    filter.setCenterFace(slot, centerOfFace(face));
    filter.setRadiusFace(slot, radiusOfFace(face));
    filter.setLeftEye(slot, leftEyeOfFace(face));
    filter.setRightEye(slot, rightEyeOfFace(face));
    filter.setMouth(slot, mouthOfFace(face));
}
