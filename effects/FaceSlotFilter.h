#pragma once

#include <array>

#include "effects/MultiFaceFilter.h"

// A face filter whose slots each hold a centre and a radius (center0..3, radius0..3); the
// orientation is for shaders that take kOrientationFunctions. The shader picks a pixel's slot by
// the nearest-slot rule (kNearestSlotFunctions); slots at or above `count` keep their values and
// are ignored.
//
// Defaults: MultiFaceFilter's, every centre (0.5, 0.5), every radius 0.3; a filter with other
// defaults sets them in its applyDefaults(). Main-thread fields, like EffectFilter's.
class FaceSlotFilter : public MultiFaceFilter {
    TN_OBJECT(FaceSlotFilter, MultiFaceFilter);

public:
    // `slot` 0 to 3; other slots are ignored.
    graphics::Point center(int slot) const;
    void setCenter(int slot, graphics::Point center);
    float radius(int slot) const;
    void setRadius(int slot, float radius);

    graphics::Point center0() const { return center(0); }
    graphics::Point center1() const { return center(1); }
    graphics::Point center2() const { return center(2); }
    graphics::Point center3() const { return center(3); }
    void setCenter0(graphics::Point c) { setCenter(0, c); }
    void setCenter1(graphics::Point c) { setCenter(1, c); }
    void setCenter2(graphics::Point c) { setCenter(2, c); }
    void setCenter3(graphics::Point c) { setCenter(3, c); }
    float radius0() const { return radius(0); }
    float radius1() const { return radius(1); }
    float radius2() const { return radius(2); }
    float radius3() const { return radius(3); }
    void setRadius0(float r) { setRadius(0, r); }
    void setRadius1(float r) { setRadius(1, r); }
    void setRadius2(float r) { setRadius(2, r); }
    void setRadius3(float r) { setRadius(3, r); }

protected:
    FaceSlotFilter() = default;
    void lookUpUniforms() override;
    void applyDefaults() override;
    // For filters that start with one face: slots 1 to 3 at (0, 0) with radius 0.
    void clearSlotsAfterFirst();

private:
    std::array<graphics::Point, kSlots> centers_{};
    std::array<float, kSlots> radii_{};
    std::array<int, kSlots> centerUniforms_{-1, -1, -1, -1};
    std::array<int, kSlots> radiusUniforms_{-1, -1, -1, -1};
};
