#pragma once

// Shader text shared by the effect filters, joined in front of a filter's own source. Each piece
// declares the uniforms it reads, so a filter that takes a piece gets its uniform too, and
// EffectFilter and the face filters find it by name.
namespace effect_shaders {

// Every effect shader computes in high precision.
inline constexpr const char* kPrologue = R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
)";

// From texture coordinates to a centred space where one unit spans the same number of pixels on
// both axes, and back.
inline constexpr const char* kSizeRatioFunctions = R"(
uniform highp vec2 sizeRatio;
highp vec2 c_normalize(highp vec2 p) { return (p - vec2(0.5, 0.5)) / sizeRatio; }
highp vec2 c_denormalize(highp vec2 p) { return p * sizeRatio + vec2(0.5, 0.5); }
)";

// Faces are measured in the upright picture; the frames may reach the filter turned by their
// EXIF orientation (1 to 8), so lengths and offsets are turned the same way.
inline constexpr const char* kOrientationFunctions = R"(
uniform int orientation;
highp vec2 c_oriented_multiply(highp vec2 m) {
    if (orientation >= 1 && orientation <= 4) return vec2(m.y, m.x);
    return m;
}
highp vec2 c_oriented_delta(highp vec2 pos, highp vec2 d) {
    if (orientation == 6) return pos + d;
    if (orientation == 5) return pos + vec2(d.x, -d.y);
    if (orientation == 8) return pos + vec2(-d.x, -d.y);
    if (orientation == 7) return pos + vec2(-d.x, d.y);
    if (orientation == 1) return pos + vec2(-d.y, d.x);
    if (orientation == 4) return pos + vec2(-d.y, -d.x);
    if (orientation == 3) return pos + vec2(d.y, -d.x);
    if (orientation == 2) return pos + vec2(d.y, d.x);
    return pos + d;
}
)";

// The slot a pixel belongs to: the one whose anchor is nearest in plain texture coordinates,
// the lowest slot on a tie, slot 0 while fewer than two are in use. Written out for four slots:
// ES 1.00 has no dynamic indexing of uniforms, and a loop would cost more than it saves.
inline constexpr const char* kNearestSlotFunctions = R"(
uniform int count;
int c_nearest_slot(highp vec2 s, highp vec2 a0, highp vec2 a1, highp vec2 a2, highp vec2 a3) {
    if (count < 2) return 0;
    highp float d1 = distance(s, a1);
    highp float d2 = count > 2 ? distance(s, a2) : 999.0;
    highp float d3 = count > 3 ? distance(s, a3) : 999.0;
    int k = 0;
    highp float best = distance(s, a0);
    if (d1 < best) { k = 1; best = d1; }
    if (d2 < best) { k = 2; best = d2; }
    if (d3 < best) { k = 3; }
    return k;
}
highp vec2 c_slot_vec2(int k, highp vec2 v0, highp vec2 v1, highp vec2 v2, highp vec2 v3) {
    if (k == 1) return v1;
    if (k == 2) return v2;
    if (k == 3) return v3;
    return v0;
}
highp float c_slot_float(int k, highp float v0, highp float v1, highp float v2, highp float v3) {
    if (k == 1) return v1;
    if (k == 2) return v2;
    if (k == 3) return v3;
    return v0;
}
)";

// The four centre and radius slots of the face-warp filters, with the slot of this pixel picked
// by its centre. Needs kNearestSlotFunctions first.
inline constexpr const char* kCenterRadiusSlots = R"(
uniform highp vec2 center0;
uniform highp vec2 center1;
uniform highp vec2 center2;
uniform highp vec2 center3;
uniform highp float radius0;
uniform highp float radius1;
uniform highp float radius2;
uniform highp float radius3;
int c_slot() { return c_nearest_slot(textureCoordinate, center0, center1, center2, center3); }
highp vec2 c_slot_center(int k) { return c_slot_vec2(k, center0, center1, center2, center3); }
highp float c_slot_radius(int k) { return c_slot_float(k, radius0, radius1, radius2, radius3); }
)";

}  // namespace effect_shaders
