#pragma once

// The gesture transform of the picture lenses' two-input shaders: where in the second input
// (the face) a pixel looks once the user's pan, pinch and turn are applied.
namespace effect_shaders {

// In place of kPrologue for a two-input filter: the picture on input 0, the face on input 1.
inline constexpr const char* kTwoInputPrologue = R"(
precision highp float;
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate2;
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;
)";

// The face's input rarely has the picture's shape (a 4 × 3 camera frame behind a 3 × 4 poster):
// c_fit takes the centred part of it at the picture's shape instead of squeezing all of it in.
// A pinch can drive the scale to zero or through it; the divisor keeps at least a tiny magnitude
// so that a zero never reaches the division (the face then grows out of the frame, leaving white).
inline constexpr const char* kGestureFunctions = R"(
uniform highp vec2 translation;
uniform highp float scale;
uniform highp float rotation;
highp vec2 c_gesture(highp vec2 t2) {
    highp vec2 a = t2 - vec2(0.5, 0.5);
    highp float c = cos(rotation);
    highp float s = sin(rotation);
    highp vec2 turned = vec2(a.x * c - a.y * s, a.x * s + a.y * c);
    highp float divisor = abs(scale) < 0.0001 ? (scale < 0.0 ? -0.0001 : 0.0001) : scale;
    return (turned + translation) / divisor + vec2(0.5, 0.5);
}
uniform highp vec2 sourceCrop;
highp vec2 c_fit(highp vec2 p) {
    return (p - vec2(0.5, 0.5)) * sourceCrop + vec2(0.5, 0.5);
}
bool c_inside(highp vec2 p) {
    return p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0;
}
)";

}  // namespace effect_shaders
