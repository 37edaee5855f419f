/*
 * Holds a centre and a radius for each face slot, mirroring each to its uniform looked up after
 * the base's; defaults fill every slot, and a subclass may clear slots 1 to 3.
 */
#include "effects/FaceSlotFilter.h"

#include <string>

void FaceSlotFilter::lookUpUniforms() {
    MultiFaceFilter::lookUpUniforms();
    for (int k = 0; k < kSlots; ++k) {
        centerUniforms_[k] = uniformLocation(("center" + std::to_string(k)).c_str());
        radiusUniforms_[k] = uniformLocation(("radius" + std::to_string(k)).c_str());
    }
}

void FaceSlotFilter::applyDefaults() {
    MultiFaceFilter::applyDefaults();
    for (int k = 0; k < kSlots; ++k) {
        // Each slot, not just slot 0, starts at (0.5, 0.5) with radius 0.3.
        setCenter(k, {0.5f, 0.5f});
        setRadius(k, 0.3f);
    }
}

void FaceSlotFilter::clearSlotsAfterFirst() {
    // Starts at 1, so slot 0 keeps its values.
    for (int k = 1; k < kSlots; ++k) {
        setCenter(k, {0, 0});
        setRadius(k, 0);
    }
}

graphics::Point FaceSlotFilter::center(int slot) const {
    return isSlot(slot) ? centers_[slot] : graphics::Point{};
}

void FaceSlotFilter::setCenter(int slot, graphics::Point center) {
    if (!isSlot(slot)) return;
    centers_[slot] = center;
    setPoint(center, centerUniforms_[slot]);
}

float FaceSlotFilter::radius(int slot) const {
    return isSlot(slot) ? radii_[slot] : 0;
}

void FaceSlotFilter::setRadius(int slot, float radius) {
    if (!isSlot(slot)) return;
    radii_[slot] = radius;
    setFloat(radius, radiusUniforms_[slot]);
}
