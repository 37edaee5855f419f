#include "effects/KaleidoscopeFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// The turn is by -90 radians, and its second line reads the already turned x: the look depends
// on both. atan(0, 0) is undefined in GLSL ES, so the centre itself takes angle 0 (its radius is
// 0, so any angle gives the same point).
const char* const KaleidoscopeFilter::kFragmentShader = R"(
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
    return initialize(std::shared_ptr<KaleidoscopeFilter>(new KaleidoscopeFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}

void KaleidoscopeFilter::lookUpUniforms() {
    EffectFilter::lookUpUniforms();
    centerUniform_ = uniformLocation("center");
    repeatCountUniform_ = uniformLocation("repeatCount");
    directionUniform_ = uniformLocation("direction");
}

void KaleidoscopeFilter::applyDefaults() {
    EffectFilter::applyDefaults();
    setCenter({0.5f, 0.5f});
    setRepeatCount(4);
    setDirection(0);
}

void KaleidoscopeFilter::setCenter(graphics::Point center) {
    center_ = center;
    setPoint(center, centerUniform_);
}

void KaleidoscopeFilter::setRepeatCount(int count) {
    repeatCount_ = count;
    setInteger(count, repeatCountUniform_);
}

void KaleidoscopeFilter::setDirection(int direction) {
    direction_ = direction;
    setInteger(direction, directionUniform_);
}
