#include "effects/ChipmunkFilter.h"

// The cheeks lie 1.25R along the face from each eye and 0.3R outwards, turned with the frames;
// each swells in a circle of radius 2R. A slot without a radius leaves the picture as it is.
const char* const ChipmunkFilter::kFragmentShader = R"(
highp vec2 c_swell(highp vec2 n) {
    return n * pow(smoothstep(-0.5, 1.0, length(n)), 1.3);
}

void main() {
    int k = c_nearest_slot(textureCoordinate, center0, center1, center2, center3);
    highp vec2 l = c_slot_vec2(k, lefteye0, lefteye1, lefteye2, lefteye3);
    highp vec2 e = c_slot_vec2(k, righteye0, righteye1, righteye2, righteye3);
    highp float radius = c_slot_float(k, radius0, radius1, radius2, radius3);
    highp vec2 a = c_normalize(textureCoordinate);
    if (radius > 0.0) {
        highp float reach = 2.0 * radius;
        highp vec2 left = c_oriented_delta(c_normalize(l), vec2(1.25 * radius, 0.3 * radius));
        highp vec2 right = c_oriented_delta(c_normalize(e), vec2(1.25 * radius, -0.3 * radius));
        a = left + c_swell((a - left) / reach) * reach;
        a = right + c_swell((a - right) / reach) * reach;
    }
    gl_FragColor = texture2D(inputImageTexture, c_denormalize(a));
}
)";

std::shared_ptr<ChipmunkFilter> ChipmunkFilter::create() {
    return initialize(std::shared_ptr<ChipmunkFilter>(new ChipmunkFilter()),
                      faceShader({"center", "lefteye", "righteye"}, kFragmentShader));
}

void ChipmunkFilter::applyDefaults() {
    FaceFeatureFilter::applyDefaults();
    setCenter0({0.5f, 0.5f});
}
