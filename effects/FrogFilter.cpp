#include "effects/FrogFilter.h"

// Each step adds its oriented offset to the pixel's offset from the anchor before the warp and
// adds the anchor itself back after it, so where the warps leave offsets alone the picture moves
// by the sum of both offsets. A slot without a radius leaves the picture as it is.
const char* const FrogFilter::kFragmentShader = R"(
highp vec2 c_stretch(highp vec2 n) {
    return n * smoothstep(-0.5, 1.0, length(n));
}

void main() {
    int k = c_nearest_slot(textureCoordinate, mouth0, mouth1, mouth2, mouth3);
    highp vec2 l = c_slot_vec2(k, lefteye0, lefteye1, lefteye2, lefteye3);
    highp vec2 e = c_slot_vec2(k, righteye0, righteye1, righteye2, righteye3);
    highp vec2 m = c_slot_vec2(k, mouth0, mouth1, mouth2, mouth3);
    highp float radius = c_slot_float(k, radius0, radius1, radius2, radius3);
    highp vec2 a = c_normalize(textureCoordinate);
    if (radius > 0.0) {
        highp vec2 v = radius * c_oriented_multiply(vec2(0.5, 1.0));
        highp vec2 mouth = c_normalize(m);
        highp vec2 between = (c_normalize(l) + c_normalize(e)) / 2.0;
        a = mouth + c_stretch(c_oriented_delta(a - mouth, vec2(0.3 * radius, 0.0)) / v) * v;
        a = between + c_stretch(c_oriented_delta(a - between, vec2(0.0, 0.1 * radius)) / v) * v;
    }
    gl_FragColor = texture2D(inputImageTexture, c_denormalize(a));
}
)";

std::shared_ptr<FrogFilter> FrogFilter::create() {
    return initialize(std::shared_ptr<FrogFilter>(new FrogFilter()),
                      faceShader({"mouth", "lefteye", "righteye"}, kFragmentShader));
}

void FrogFilter::applyDefaults() {
    FaceFeatureFilter::applyDefaults();
    setMouth0({0.5f, 0.7f});
}
