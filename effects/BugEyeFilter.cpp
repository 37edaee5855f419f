#include "effects/BugEyeFilter.h"

// Both eyes swell in ovals 2R by 1.5R, turned with the frames; the second eye warps the first
// one's result. A slot without a radius leaves the picture as it is.
const char* const BugEyeFilter::kFragmentShader = R"(
highp vec2 c_swell(highp vec2 n) {
    return n * pow(smoothstep(-0.5, 1.0, length(n)), 0.8);
}

void main() {
    int k = c_nearest_slot(textureCoordinate, center0, center1, center2, center3);
    highp vec2 l = c_slot_vec2(k, lefteye0, lefteye1, lefteye2, lefteye3);
    highp vec2 e = c_slot_vec2(k, righteye0, righteye1, righteye2, righteye3);
    highp float radius = c_slot_float(k, radius0, radius1, radius2, radius3);
    highp vec2 a = c_normalize(textureCoordinate);
    if (radius > 0.0) {
        highp vec2 v = c_oriented_multiply(vec2(2.0 * radius, 1.5 * radius));
        highp vec2 left = c_normalize(l);
        highp vec2 right = c_normalize(e);
        a = left + c_swell((a - left) / v) * v;
        a = right + c_swell((a - right) / v) * v;
    }
    gl_FragColor = texture2D(inputImageTexture, c_denormalize(a));
}
)";

std::shared_ptr<BugEyeFilter> BugEyeFilter::create() {
    return initialize(std::shared_ptr<BugEyeFilter>(new BugEyeFilter()),
                      faceShader({"center", "lefteye", "righteye"}, kFragmentShader));
}
