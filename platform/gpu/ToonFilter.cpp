#include "platform/gpu/ToonFilter.h"

namespace gpu {

const char* const ToonFilter::kFragmentShader = R"(
varying highp vec2 textureCoordinate;
varying highp vec2 neighbourTopLeft;
varying highp vec2 neighbourTop;
varying highp vec2 neighbourTopRight;
varying highp vec2 neighbourLeft;
varying highp vec2 neighbourRight;
varying highp vec2 neighbourBottomLeft;
varying highp vec2 neighbourBottom;
varying highp vec2 neighbourBottomRight;
uniform sampler2D inputImageTexture;
uniform highp float threshold;
uniform highp float quantizationLevels;

highp float luminanceAt(highp vec2 position) {
    return dot(texture2D(inputImageTexture, position).rgb, vec3(0.2125, 0.7154, 0.0721));
}

void main() {
    highp vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    highp float tl = luminanceAt(neighbourTopLeft);
    highp float t = luminanceAt(neighbourTop);
    highp float tr = luminanceAt(neighbourTopRight);
    highp float l = luminanceAt(neighbourLeft);
    highp float r = luminanceAt(neighbourRight);
    highp float bl = luminanceAt(neighbourBottomLeft);
    highp float b = luminanceAt(neighbourBottom);
    highp float br = luminanceAt(neighbourBottomRight);
    highp float h = -tl - 2.0 * t - tr + bl + 2.0 * b + br;
    highp float v = -bl - 2.0 * l - tl + br + 2.0 * r + tr;
    highp float outline = step(threshold, length(vec2(h, v)));
    highp vec3 bands = floor(colour.rgb * quantizationLevels + vec3(0.5)) / quantizationLevels;
    gl_FragColor = vec4(bands * (1.0 - outline), colour.a);
}
)";

std::shared_ptr<ToonFilter> ToonFilter::create() {
    std::shared_ptr<ToonFilter> filter(new ToonFilter());
    if (!filter->initWithFragmentShader(kFragmentShader, nullptr)) return nullptr;
    filter->setThreshold(0.2f);
    filter->setQuantizationLevels(10.0f);
    return filter;
}

void ToonFilter::setThreshold(float threshold) {
    threshold_.store(threshold);
    setFloat(threshold, "threshold");
}

void ToonFilter::setQuantizationLevels(float levels) {
    quantizationLevels_.store(levels);
    setFloat(levels, "quantizationLevels");
}

}  // namespace gpu
