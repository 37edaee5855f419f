/*
 * Builds the face-geometry check filter and keeps each slot's face geometry, mirrored into its own
 * named uniforms. Slot locations are looked up after the base's, then slot 0 takes a default face.
 * Each setter drops out-of-range slots, stores the value, then queues its direct load. The shader
 * colours the edge bands first, then tries slots 0 to 3 in turn, stopping at the first mark, and
 * otherwise shows the picture.
 */
#include "effects/FaceDetectFilter.h"

#include "effects/EffectShaderFunctions.h"

namespace {
// Slot 0 keeps the bare name and the others take their number, so ("mouth", 0) is "mouth" and
// ("mouth", 2) is "mouth2", matching the shader's declarations.
std::string slotName(const char* field, int slot) {
    return slot == 0 ? std::string(field) : field + std::to_string(slot);
}
}  // namespace

// The texture marks win over the faces, and a lower slot over a higher one where both mark a
// pixel. Distances and the ring's radius are measured in the size-ratio space.
const char* const FaceDetectFilter::kFragmentShader = R"(
uniform int count;
uniform highp vec2 centerFace;
uniform highp float radiusFace;
uniform highp vec2 leftEye;
uniform highp vec2 rightEye;
uniform highp vec2 mouth;
uniform highp vec2 centerFace1;
uniform highp float radiusFace1;
uniform highp vec2 leftEye1;
uniform highp vec2 rightEye1;
uniform highp vec2 mouth1;
uniform highp vec2 centerFace2;
uniform highp float radiusFace2;
uniform highp vec2 leftEye2;
uniform highp vec2 rightEye2;
uniform highp vec2 mouth2;
uniform highp vec2 centerFace3;
uniform highp float radiusFace3;
uniform highp vec2 leftEye3;
uniform highp vec2 rightEye3;
uniform highp vec2 mouth3;

highp vec4 c_face_mark(highp vec2 a, highp vec2 center, highp float radius, highp vec2 l, highp vec2 e,
                       highp vec2 m) {
    highp vec2 left = c_normalize(l);
    highp vec2 right = c_normalize(e);
    if (abs(radius - distance(a, c_normalize(center))) < 0.005) return vec4(1.0, 0.0, 0.0, 1.0);
    if (distance(a, left) < 0.01) return vec4(0.0, 1.0, 0.0, 1.0);
    if (distance(a, right) < 0.01) return vec4(0.0, 0.0, 1.0, 1.0);
    if (distance(a, c_normalize(m)) < 0.01) return vec4(1.0, 1.0, 0.0, 1.0);
    if (distance(a, c_oriented_delta(left, vec2(0.075, -0.025))) < 0.02) return vec4(0.7, 1.0, 0.7, 1.0);
    if (distance(a, c_oriented_delta(right, vec2(0.075, 0.025))) < 0.02) return vec4(0.7, 0.7, 1.0, 1.0);
    return vec4(0.0);
}

void main() {
    highp vec2 s = textureCoordinate;
    if (s.x > 0.9) {
        gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);
    } else if (s.y > 0.9) {
        gl_FragColor = vec4(1.0, 1.0, 0.0, 1.0);
    } else if (s.x < 0.1 && s.y < 0.1) {
        gl_FragColor = vec4(1.0);
    } else {
        highp vec2 a = c_normalize(s);
        highp vec4 mark = vec4(0.0);
        if (count > 0) mark = c_face_mark(a, centerFace, radiusFace, leftEye, rightEye, mouth);
        if (mark.a == 0.0 && count > 1) mark = c_face_mark(a, centerFace1, radiusFace1, leftEye1, rightEye1, mouth1);
        if (mark.a == 0.0 && count > 2) mark = c_face_mark(a, centerFace2, radiusFace2, leftEye2, rightEye2, mouth2);
        if (mark.a == 0.0 && count > 3) mark = c_face_mark(a, centerFace3, radiusFace3, leftEye3, rightEye3, mouth3);
        gl_FragColor = mark.a > 0.0 ? mark : texture2D(inputImageTexture, s);
    }
}
)";

// The prologue supplies textureCoordinate and the input texture, the size-ratio piece c_normalize
// and the orientation piece c_oriented_delta; the nearest-slot piece is left out, as its own
// `count` would redeclare the one this shader declares.
std::shared_ptr<FaceDetectFilter> FaceDetectFilter::create() {
    return createWithFragmentShaderFromString(std::string(effect_shaders::kPrologue) +
                                              effect_shaders::kSizeRatioFunctions +
                                              effect_shaders::kOrientationFunctions + kFragmentShader);
}

std::shared_ptr<FaceDetectFilter> FaceDetectFilter::createWithFragmentShaderFromString(
    const std::string& fragmentShader) {
    // The caller's text is used whole, with no shared pieces prepended; a failed build gives
    // nullptr.
    return initialize(std::shared_ptr<FaceDetectFilter>(new FaceDetectFilter()), fragmentShader);
}

void FaceDetectFilter::lookUpUniforms() {
    MultiFaceFilter::lookUpUniforms();
    // A name the shader lacks resolves to -1, so a caller's shader may drop fields or slots and
    // their setters then only store.
    for (int k = 0; k < kSlots; ++k) {
        SlotUniforms& u = uniforms_[k];
        u.centerFace = uniformLocation(slotName("centerFace", k).c_str());
        u.radiusFace = uniformLocation(slotName("radiusFace", k).c_str());
        u.leftEye = uniformLocation(slotName("leftEye", k).c_str());
        u.rightEye = uniformLocation(slotName("rightEye", k).c_str());
        u.mouth = uniformLocation(slotName("mouth", k).c_str());
    }
}

void FaceDetectFilter::applyDefaults() {
    MultiFaceFilter::applyDefaults();
    // The flag starts false, so this keeps the unflipped ratio and, as exchange sees no change,
    // asks for no size setup.
    setFlipSizeRatio(false);
    // The one-argument setters reach slot 0 only: a face centred at (0.5, 0.5) with radius 0.2,
    // eyes 0.2 apart at height 0.4 and the mouth below at 0.6; slots 1 to 3 stay zero until set.
    setCenterFace({0.5f, 0.5f});
    setRadiusFace(0.2f);
    setLeftEye({0.4f, 0.4f});
    setRightEye({0.6f, 0.4f});
    setMouth({0.5f, 0.6f});
}

void FaceDetectFilter::setCenterFace(int slot, graphics::Point value) {
    // An out-of-range slot returns before any array is indexed; the value is stored even when its
    // location is -1, so the getter still answers it.
    if (!isSlot(slot)) return;
    slots_[slot].centerFace = value;
    setDirectUniform(value, uniforms_[slot].centerFace);
}
void FaceDetectFilter::setRadiusFace(int slot, float value) {
    if (!isSlot(slot)) return;
    slots_[slot].radiusFace = value;
    setDirectUniform(value, uniforms_[slot].radiusFace);
}
void FaceDetectFilter::setLeftEye(int slot, graphics::Point value) {
    if (!isSlot(slot)) return;
    slots_[slot].leftEye = value;
    setDirectUniform(value, uniforms_[slot].leftEye);
}
void FaceDetectFilter::setRightEye(int slot, graphics::Point value) {
    if (!isSlot(slot)) return;
    slots_[slot].rightEye = value;
    setDirectUniform(value, uniforms_[slot].rightEye);
}
void FaceDetectFilter::setMouth(int slot, graphics::Point value) {
    if (!isSlot(slot)) return;
    slots_[slot].mouth = value;
    setDirectUniform(value, uniforms_[slot].mouth);
}
