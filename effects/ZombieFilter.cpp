#include "effects/ZombieFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// Hue, saturation and value by the hexcone, hue in sixths of the circle. The 60 sixths added to the
// turn are ten whole turns that keep the sum positive before mod. Grey (no chroma) has hue 0 and
// saturation 0; black is handled first, as its saturation would divide by zero.
const char* const ZombieFilter::kFragmentShader = R"(
void main() {
    highp vec3 c = texture2D(inputImageTexture, textureCoordinate).rgb;
    highp float top = max(max(c.r, c.g), c.b);
    if (top <= 0.0) {
        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    highp float chroma = top - min(min(c.r, c.g), c.b);
    highp float hue = 0.0;
    if (chroma > 0.0) {
        if (top == c.r) {
            hue = (c.g - c.b) / chroma;
        } else if (top == c.g) {
            hue = (c.b - c.r) / chroma + 2.0;
        } else {
            hue = (c.r - c.g) / chroma + 4.0;
        }
    }
    highp float saturation = clamp(1.5 * chroma / top, 0.0, 1.0);
    highp float h = mod(hue + 1.25 + 2.0 * textureCoordinate.x + 60.0, 6.0);
    highp float f = fract(h);
    highp float p = 1.0 - saturation;
    highp float q = 1.0 - saturation * f;
    highp float t = 1.0 - saturation * (1.0 - f);
    highp vec3 rgb;
    if (h < 1.0) {
        rgb = vec3(1.0, t, p);
    } else if (h < 2.0) {
        rgb = vec3(q, 1.0, p);
    } else if (h < 3.0) {
        rgb = vec3(p, 1.0, t);
    } else if (h < 4.0) {
        rgb = vec3(p, q, 1.0);
    } else if (h < 5.0) {
        rgb = vec3(t, p, 1.0);
    } else {
        rgb = vec3(1.0, p, q);
    }
    gl_FragColor = vec4(top * rgb, 1.0);
}
)";

std::shared_ptr<ZombieFilter> ZombieFilter::create() {
    return initialize(std::shared_ptr<ZombieFilter>(new ZombieFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}
