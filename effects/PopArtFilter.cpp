#include "effects/PopArtFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// Blue is weighted 0.072 rather than Rec. 709's 0.0722: the look's thresholds were tuned with it.
// The middle line of each axis belongs to the lower half, hence the strict comparisons.
const char* const PopArtFilter::kFragmentShader = R"(
const highp vec3 kWeights = vec3(0.2126, 0.7152, 0.072);

void main() {
    highp vec2 s = textureCoordinate;
    highp vec2 p = s;
    if (s.x > 0.5) p.x -= 0.5;
    if (s.y > 0.5) p.y -= 0.5;
    p *= 2.0;
    highp float lightness = dot(texture2D(inputImageTexture, p).rgb, kWeights);
    bool light = lightness >= 0.5;
    highp vec3 colour;
    if (s.x <= 0.5 && s.y <= 0.5) {
        colour = light ? vec3(1.000, 0.965, 0.522) : vec3(0.929, 0.086, 0.318);
    } else if (s.x <= 0.5) {
        colour = light ? vec3(0.608, 0.827, 0.682) : vec3(0.145, 0.235, 0.604);
    } else if (s.y <= 0.5) {
        colour = light ? vec3(0.824, 0.886, 0.537) : vec3(0.780, 0.341, 0.631);
    } else {
        colour = light ? vec3(0.184, 0.784, 0.910) : vec3(0.298, 0.106, 0.325);
    }
    gl_FragColor = vec4(colour, 1.0);
}
)";

std::shared_ptr<PopArtFilter> PopArtFilter::create() {
    return initialize(std::shared_ptr<PopArtFilter>(new PopArtFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}
