#include "effects/AlienFilter.h"

// Works in texture coordinates divided by the size ratio (not centred). The mouth step runs only
// inside its circle; the eye step takes the nearer eye, the right one on a tie. Offsets are
// scaled by r'/r instead of going through atan(), which ES 1.00 leaves undefined at the centre.
// A slot without a radius leaves the picture as it is.
const char* const AlienFilter::kFragmentShader = R"(
void main() {
    int k = c_nearest_slot(textureCoordinate, mouth0, mouth1, mouth2, mouth3);
    highp vec2 l = c_slot_vec2(k, lefteye0, lefteye1, lefteye2, lefteye3);
    highp vec2 e = c_slot_vec2(k, righteye0, righteye1, righteye2, righteye3);
    highp vec2 m = c_slot_vec2(k, mouth0, mouth1, mouth2, mouth3);
    highp float radius = c_slot_float(k, radius0, radius1, radius2, radius3);
    highp vec2 q = textureCoordinate / sizeRatio;
    if (radius > 0.0) {
        highp vec2 mouth = m / sizeRatio;
        highp float reach = 1.3 * radius;
        if (distance(q, mouth) < reach) {
            highp vec2 n = (q - mouth) / reach;
            highp float r = length(n);
            if (r > 0.0) {
                highp float t = pow(r, 0.7);
                n *= (2.0 * t - t * smoothstep(-0.5, 1.0, t)) / r;
            }
            q = mouth + n * reach;
        }
        highp vec2 left = l / sizeRatio;
        highp vec2 right = e / sizeRatio;
        highp vec2 eye = distance(q, left) < distance(q, right) ? left : right;
        highp vec2 v = c_oriented_multiply(vec2(0.56 * radius, 0.4 * radius));
        highp vec2 n = (q - eye) / v;
        n *= pow(smoothstep(-0.1, 1.0, length(n)), 0.4);
        q = eye + n * v;
    }
    gl_FragColor = texture2D(inputImageTexture, q * sizeRatio);
}
)";

std::shared_ptr<AlienFilter> AlienFilter::create() {
    return initialize(std::shared_ptr<AlienFilter>(new AlienFilter()),
                      faceShader({"lefteye", "righteye", "mouth"}, kFragmentShader));
}

void AlienFilter::applyDefaults() {
    FaceFeatureFilter::applyDefaults();
    setMouth0({0.5f, 0.7f});
}
