#include "effects/HighPassFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// Black has no hue to keep (the lift divides by the luminance), so it stays black. The luminance
// of white may round above 1, and pow of a negative base is undefined, hence the max.
const char* const HighPassFilter::kFragmentShader = R"(
const float shadows = 1.0;
const float highlights = 1.0;

void main() {
    vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    float l = dot(colour.rgb, vec3(0.299, 0.587, 0.114));
    if (l <= 0.0) {
        gl_FragColor = colour;
        return;
    }
    float shadow = clamp(pow(l, 1.0 / (shadows + 1.0)) - 0.76 * pow(l, 2.0 / (shadows + 1.0)) - l, 0.0, 1.0);
    float dark = max(1.0 - l, 0.0);
    float highlight = clamp(1.0 - (pow(dark, 1.0 / (2.0 - highlights)) - 0.8 * pow(dark, 2.0 / (2.0 - highlights))) - l,
                            -1.0, 0.0);
    gl_FragColor = vec4((l + shadow + highlight) * colour.rgb / l, colour.a);
}
)";

std::shared_ptr<HighPassFilter> HighPassFilter::create() {
    return initialize(std::shared_ptr<HighPassFilter>(new HighPassFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}
