#include "effects/KaleidoscopeFilter.h"

// The turn is by -90 radians, and its second line reads the already turned x: the look depends
// on both. atan(0, 0) is undefined in GLSL ES, so the centre itself takes angle 0 (its radius is
// 0, so any angle gives the same point).
const char* const KaleidoscopeFilter::kFragmentShader = R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform vec2 center;
uniform int repeatCount;
uniform int direction;

const float PI = 3.141592653589793;
const float TWO_PI = 6.283185307179586;

void main() {
    float n = float(repeatCount);
    vec2 t = textureCoordinate - center;
    float c = cos(-90.0);
    float s = sin(-90.0);
    float x = t.x * c - t.y * s;
    float y = x * s + t.y * c;
    t = vec2(x, y) + center;
    if (direction == 3) t.y = 1.0 - t.y;

    vec2 d = t - center;
    float r = length(d);
    float phi = (d.x == 0.0 && d.y == 0.0) ? 0.0 : atan(d.y, d.x);
    phi = phi + PI / n;
    phi = mod(phi, TWO_PI / n) - PI / n;
    phi = abs(phi);
    vec2 p = abs(r * vec2(cos(phi), sin(phi)));
    if (p.x > 0.5) p.x = 1.0 - p.x;
    if (p.y > 0.5) p.y = 1.0 - p.y;
    gl_FragColor = texture2D(inputImageTexture, p + center);
}
)";

std::shared_ptr<KaleidoscopeFilter> KaleidoscopeFilter::create() {
    std::shared_ptr<KaleidoscopeFilter> filter(new KaleidoscopeFilter());
    if (!filter->initWithShaders(gpu::kDefaultVertexShader, kFragmentShader, nullptr)) return nullptr;
    filter->setCenter({0.5f, 0.5f});
    filter->setRepeatCount(4);
    filter->setDirection(0);
    return filter;
}

void KaleidoscopeFilter::setCenter(graphics::Point center) {
    center_ = center;
    setPoint(center, "center");
}

void KaleidoscopeFilter::setRepeatCount(int count) {
    repeatCount_ = count;
    setInteger(count, "repeatCount");
}

void KaleidoscopeFilter::setDirection(int direction) {
    direction_ = direction;
    setInteger(direction, "direction");
}
