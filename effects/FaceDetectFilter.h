#pragma once

#include <array>
#include <memory>
#include <string>

#include "effects/MultiFaceFilter.h"

// Draws the geometry of up to four faces over the picture: a red ring for the face, green and
// blue dots for the left and right eye, a yellow dot for the mouth and two pale discs set off
// from the eyes by the frames' orientation, plus fixed marks at three edges of the texture that
// show how it lies. A tool for checking face geometry and orientation against a real picture.
//
// Unlike the other face filters, its positions and radii go through the direct loads
// (setDirectUniform), as the size hook's values do, while count and orientation take the plain
// integer setter. A count of 0 draws no face. Main-thread fields, like EffectFilter's.
class FaceDetectFilter : public MultiFaceFilter {
    TN_OBJECT(FaceDetectFilter, MultiFaceFilter);

public:
    static std::shared_ptr<FaceDetectFilter> create();
    // Over a shader of the caller's, which declares the same uniforms; nullptr when it does not
    // build.
    static std::shared_ptr<FaceDetectFilter> createWithFragmentShaderFromString(
        const std::string& fragmentShader);

    // `slot` 0 to 3; other slots are ignored and read as zero.
    graphics::Point centerFace(int slot) const { return read(slot).centerFace; }
    void setCenterFace(int slot, graphics::Point value);
    float radiusFace(int slot) const { return read(slot).radiusFace; }
    void setRadiusFace(int slot, float value);
    graphics::Point leftEye(int slot) const { return read(slot).leftEye; }
    void setLeftEye(int slot, graphics::Point value);
    graphics::Point rightEye(int slot) const { return read(slot).rightEye; }
    void setRightEye(int slot, graphics::Point value);
    graphics::Point mouth(int slot) const { return read(slot).mouth; }
    void setMouth(int slot, graphics::Point value);

    graphics::Point centerFace() const { return centerFace(0); }
    void setCenterFace(graphics::Point p) { setCenterFace(0, p); }
    graphics::Point centerFace1() const { return centerFace(1); }
    void setCenterFace1(graphics::Point p) { setCenterFace(1, p); }
    graphics::Point centerFace2() const { return centerFace(2); }
    void setCenterFace2(graphics::Point p) { setCenterFace(2, p); }
    graphics::Point centerFace3() const { return centerFace(3); }
    void setCenterFace3(graphics::Point p) { setCenterFace(3, p); }
    float radiusFace() const { return radiusFace(0); }
    void setRadiusFace(float r) { setRadiusFace(0, r); }
    float radiusFace1() const { return radiusFace(1); }
    void setRadiusFace1(float r) { setRadiusFace(1, r); }
    float radiusFace2() const { return radiusFace(2); }
    void setRadiusFace2(float r) { setRadiusFace(2, r); }
    float radiusFace3() const { return radiusFace(3); }
    void setRadiusFace3(float r) { setRadiusFace(3, r); }
    graphics::Point leftEye() const { return leftEye(0); }
    void setLeftEye(graphics::Point p) { setLeftEye(0, p); }
    graphics::Point leftEye1() const { return leftEye(1); }
    void setLeftEye1(graphics::Point p) { setLeftEye(1, p); }
    graphics::Point leftEye2() const { return leftEye(2); }
    void setLeftEye2(graphics::Point p) { setLeftEye(2, p); }
    graphics::Point leftEye3() const { return leftEye(3); }
    void setLeftEye3(graphics::Point p) { setLeftEye(3, p); }
    graphics::Point rightEye() const { return rightEye(0); }
    void setRightEye(graphics::Point p) { setRightEye(0, p); }
    graphics::Point rightEye1() const { return rightEye(1); }
    void setRightEye1(graphics::Point p) { setRightEye(1, p); }
    graphics::Point rightEye2() const { return rightEye(2); }
    void setRightEye2(graphics::Point p) { setRightEye(2, p); }
    graphics::Point rightEye3() const { return rightEye(3); }
    void setRightEye3(graphics::Point p) { setRightEye(3, p); }
    graphics::Point mouth() const { return mouth(0); }
    void setMouth(graphics::Point p) { setMouth(0, p); }
    graphics::Point mouth1() const { return mouth(1); }
    void setMouth1(graphics::Point p) { setMouth(1, p); }
    graphics::Point mouth2() const { return mouth(2); }
    void setMouth2(graphics::Point p) { setMouth(2, p); }
    graphics::Point mouth3() const { return mouth(3); }
    void setMouth3(graphics::Point p) { setMouth(3, p); }

    // Our own shader, without the shared functions in front of it.
    static const char* const kFragmentShader;

protected:
    FaceDetectFilter() = default;
    void lookUpUniforms() override;
    void applyDefaults() override;

private:
    struct Slot {
        graphics::Point centerFace;
        float radiusFace = 0;
        graphics::Point leftEye, rightEye, mouth;
    };
    struct SlotUniforms {
        int centerFace = -1, radiusFace = -1, leftEye = -1, rightEye = -1, mouth = -1;
    };
    Slot read(int slot) const { return isSlot(slot) ? slots_[slot] : Slot{}; }

    std::array<Slot, kSlots> slots_{};
    std::array<SlotUniforms, kSlots> uniforms_{};
};
