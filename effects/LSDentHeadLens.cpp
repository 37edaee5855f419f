#include "effects/LSDentHeadLens.h"

namespace {
// The dent reaches 0.7 of its radius; at 2.2 face radii it takes in the whole head, not one feature.
constexpr float kFaceRadii = 2.2f;
}  // namespace

void LSDentHeadLens::loadLens() {
    loadEffectFilter();
}

void LSDentHeadLens::applyFlipSizeForRatio(bool flip) {
    withEffectFilter([flip](DentFilter& filter) { filter.setFlipSizeRatio(flip); });
}

// The orientation stays as the last faces left it.
void LSDentHeadLens::resetDefault() {
    withEffectFilter([](DentFilter& filter) {
        filter.setCount(1);
        filter.setCenter0({0.5f, 0.5f});
        filter.setRadius0(0.3f);
        filter.setCenter1({0.5f, 0.5f});
        filter.setRadius1(0.3f);
    });
}

void LSDentHeadLens::facesDetected(const std::vector<media::FaceFeature>& faces) {
    mapFacesToSlots(faces, [this](DentFilter& filter, int slot, const media::FaceFeature& face) {
        filter.setCenter(slot, centerOfEyes(face));
        filter.setRadius(slot, kFaceRadii * radiusOfFace(face));
    });
}
