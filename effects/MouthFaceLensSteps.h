#pragma once

#include "imaging/GPUPowerfulImageInput.h"
#include "imaging/LSLens.h"

// The alien and frog lenses both anchor a face on its mouth, so they share their default face and
// the way a detected face fills a slot. F is a face-feature filter whose mouth is public
// (AlienFilter, FrogFilter).

// The default face before any faces, in slot 0 only; the other slots keep their values.
template <class F>
void resetMouthFaceDefault(F& filter) {
    filter.setOrientation(kUprightExifOrientation);
    filter.setCount(1);
    filter.setLefteye0({0.3f, 0.45f});
    filter.setRighteye0({0.7f, 0.45f});
    filter.setMouth0({0.5f, 0.7f});
    filter.setRadius0(0.1f);
}

// `face` in slot `slot`, placed by the lens's face geometry.
template <class F>
void fillMouthFaceSlot(const LSLens& lens, F& filter, int slot, const media::FaceFeature& face) {
    filter.setMouth(slot, lens.mouthOfFace(face));
    filter.setLefteye(slot, lens.leftEyeOfFace(face));
    filter.setRighteye(slot, lens.rightEyeOfFace(face));
    filter.setRadius(slot, lens.radiusOfFace(face));
}
