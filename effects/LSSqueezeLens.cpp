#include "effects/LSSqueezeLens.h"

void LSSqueezeLens::loadLens() {
    loadEffectFilter();
}

void LSSqueezeLens::resetDefault() {
    withEffectFilter([](SqueezeFilter& filter) {
        filter.setCount(1);
        filter.setCenter0({0.5f, 0.5f});
        filter.setRadius0(0.3f);
    });
}

// One squeeze only, and on the last face: the other slots and the orientation stay unused.
void LSSqueezeLens::facesDetected(const std::vector<media::FaceFeature>& faces) {
    if (faces.empty()) return;
    const auto& face = faces.back();
    withEffectFilter([this, &face](SqueezeFilter& filter) {
        filter.setCount(1);
        filter.setCenter0(centerOfEyes(face));
        filter.setRadius0(radiusOfFace(face));
    });
}
