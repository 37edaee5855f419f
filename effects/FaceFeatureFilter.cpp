/*
 * Keeps the eye, mouth, centre and radius values of each face slot for face-feature filters, each
 * mirrored to a uniform named by field plus slot number, and assembles their shaders from the
 * shared pieces plus only the declarations a filter's main reads. Lookups follow the base's;
 * defaults then set slot 0's eyes and radius.
 */
#include "effects/FaceFeatureFilter.h"

#include "effects/EffectShaderFunctions.h"

namespace {
// Every slot takes its number, slot 0 included: ("center", 0) is "center0", unlike the face-detect
// names.
std::string slotName(const char* field, int slot) {
    return field + std::to_string(slot);
}
}  // namespace

void FaceFeatureFilter::lookUpUniforms() {
    MultiFaceFilter::lookUpUniforms();
    for (int k = 0; k < kSlots; ++k) {
        SlotUniforms& u = uniforms_[k];
        u.center = uniformLocation(slotName("center", k).c_str());
        u.mouth = uniformLocation(slotName("mouth", k).c_str());
        u.lefteye = uniformLocation(slotName("lefteye", k).c_str());
        u.righteye = uniformLocation(slotName("righteye", k).c_str());
        u.radius = uniformLocation(slotName("radius", k).c_str());
    }
}

void FaceFeatureFilter::applyDefaults() {
    MultiFaceFilter::applyDefaults();
    setFlipSizeRatio(false);
    setLefteye0({0.3f, 0.45f});
    setRighteye0({0.7f, 0.45f});
    setRadius0(0.1f);
}

// With pointFields {"center"}, the text gains center0 to center3 as vec2 then radius0 to radius3
// as float; the radii are declared whatever the fields.
std::string FaceFeatureFilter::faceShader(std::initializer_list<const char*> pointFields, const char* main) {
    std::string glsl = std::string(effect_shaders::kPrologue) + effect_shaders::kSizeRatioFunctions +
                       effect_shaders::kOrientationFunctions + effect_shaders::kNearestSlotFunctions;
    for (const char* field : pointFields) {
        for (int k = 0; k < kSlots; ++k) glsl += "uniform highp vec2 " + slotName(field, k) + ";\n";
    }
    for (int k = 0; k < kSlots; ++k) glsl += "uniform highp float " + slotName("radius", k) + ";\n";
    return glsl + main;
}

void FaceFeatureFilter::setLefteye(int slot, graphics::Point p) {
    if (!isSlot(slot)) return;
    slots_[slot].lefteye = p;
    // A plain point store rather than a direct load; a -1 location leaves only the stored value.
    setPoint(p, uniforms_[slot].lefteye);
}

void FaceFeatureFilter::setRighteye(int slot, graphics::Point p) {
    if (!isSlot(slot)) return;
    slots_[slot].righteye = p;
    setPoint(p, uniforms_[slot].righteye);
}

void FaceFeatureFilter::setMouth(int slot, graphics::Point p) {
    if (!isSlot(slot)) return;
    slots_[slot].mouth = p;
    setPoint(p, uniforms_[slot].mouth);
}

void FaceFeatureFilter::setCenter(int slot, graphics::Point p) {
    if (!isSlot(slot)) return;
    slots_[slot].center = p;
    setPoint(p, uniforms_[slot].center);
}

void FaceFeatureFilter::setRadius(int slot, float radius) {
    if (!isSlot(slot)) return;
    slots_[slot].radius = radius;
    setFloat(radius, uniforms_[slot].radius);
}
