#pragma once

#include <array>
#include <initializer_list>
#include <string>

#include "effects/MultiFaceFilter.h"

// The base of the filters that reshape the features of up to four faces: each slot holds the
// eyes, mouth, centre and radius of one face. A shader declares only the slot fields it reads (see
// faceShader); setting a field the shader lacks stores the value and loads nothing. The shader
// picks a pixel's slot by the nearest-slot rule on its own anchor field.
//
// Slot 0 starts as the default face every subclass shares (eyes at (0.3, 0.45) and (0.7, 0.45),
// radius 0.1); a subclass adds the default of its own anchor. Unlike FaceSlotFilter, slots 1 to 3
// start at zero.
// Main-thread fields, like EffectFilter's.
class FaceFeatureFilter : public MultiFaceFilter {
    TN_OBJECT(FaceFeatureFilter, MultiFaceFilter);

public:
    // `slot` 0 to 3; other slots are ignored and read as zero.
    graphics::Point lefteye(int slot) const { return read(slots_, slot).lefteye; }
    void setLefteye(int slot, graphics::Point p);
    graphics::Point righteye(int slot) const { return read(slots_, slot).righteye; }
    void setRighteye(int slot, graphics::Point p);
    float radius(int slot) const { return read(slots_, slot).radius; }
    void setRadius(int slot, float radius);

    graphics::Point lefteye0() const { return lefteye(0); }
    graphics::Point lefteye1() const { return lefteye(1); }
    graphics::Point lefteye2() const { return lefteye(2); }
    graphics::Point lefteye3() const { return lefteye(3); }
    void setLefteye0(graphics::Point p) { setLefteye(0, p); }
    void setLefteye1(graphics::Point p) { setLefteye(1, p); }
    void setLefteye2(graphics::Point p) { setLefteye(2, p); }
    void setLefteye3(graphics::Point p) { setLefteye(3, p); }
    graphics::Point righteye0() const { return righteye(0); }
    graphics::Point righteye1() const { return righteye(1); }
    graphics::Point righteye2() const { return righteye(2); }
    graphics::Point righteye3() const { return righteye(3); }
    void setRighteye0(graphics::Point p) { setRighteye(0, p); }
    void setRighteye1(graphics::Point p) { setRighteye(1, p); }
    void setRighteye2(graphics::Point p) { setRighteye(2, p); }
    void setRighteye3(graphics::Point p) { setRighteye(3, p); }
    float radius0() const { return radius(0); }
    float radius1() const { return radius(1); }
    float radius2() const { return radius(2); }
    float radius3() const { return radius(3); }
    void setRadius0(float r) { setRadius(0, r); }
    void setRadius1(float r) { setRadius(1, r); }
    void setRadius2(float r) { setRadius(2, r); }
    void setRadius3(float r) { setRadius(3, r); }

protected:
    FaceFeatureFilter() = default;
    void lookUpUniforms() override;
    void applyDefaults() override;

    // The anchors: a subclass whose shader reads them makes them public.
    graphics::Point mouth(int slot) const { return read(slots_, slot).mouth; }
    void setMouth(int slot, graphics::Point p);
    graphics::Point center(int slot) const { return read(slots_, slot).center; }
    void setCenter(int slot, graphics::Point p);

    // The whole fragment shader of a face-feature filter: the effect prologue, the size-ratio,
    // orientation and nearest-slot functions, the declarations of the slot fields `main` reads
    // (`uniform highp vec2 <field><k>` for each point field and k 0 to 3, and the four radii),
    // then `main`.
    static std::string faceShader(std::initializer_list<const char*> pointFields, const char* main);

private:
    struct Slot {
        graphics::Point lefteye, righteye, mouth, center;
        float radius = 0;
    };
    struct SlotUniforms {
        int lefteye = -1, righteye = -1, mouth = -1, center = -1, radius = -1;
    };
    static Slot read(const std::array<Slot, kSlots>& slots, int slot) {
        return isSlot(slot) ? slots[slot] : Slot{};
    }

    std::array<Slot, kSlots> slots_{};
    std::array<SlotUniforms, kSlots> uniforms_{};
};
