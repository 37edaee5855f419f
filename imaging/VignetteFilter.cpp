#include "imaging/VignetteFilter.h"

// The factor is the Hermite ramp taken from the end down to the start; GLSL's smoothstep is
// undefined with its edges in that order, so the ramp is written out. Equal radii make a hard
// edge: unchanged inside, black outside.
const char* const VignetteFilter::kFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float vignetteStart;
uniform highp float vignetteEnd;

highp float ramp(highp float edge0, highp float edge1, highp float x) {
    if (edge0 == edge1) return 1.0 - step(edge0, x);
    highp float t = clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

void main() {
    lowp vec3 rgb = texture2D(inputImageTexture, textureCoordinate).rgb;
    lowp float d = distance(textureCoordinate, vec2(0.5, 0.5));
    rgb *= ramp(vignetteEnd, vignetteStart, d);
    gl_FragColor = vec4(rgb, 1.0);
}
)";

std::shared_ptr<VignetteFilter> VignetteFilter::create(float start, float end) {
    std::shared_ptr<VignetteFilter> filter(new VignetteFilter());
    if (!filter->initWithShaders(gpu::kDefaultVertexShader, kFragmentShader, nullptr)) return nullptr;
    filter->setReadsWholeTexels(0, true);
    filter->setVignetteStart(start);
    filter->setVignetteEnd(end);
    return filter;
}

void VignetteFilter::setVignetteStart(float start) {
    vignetteStart_.store(start);
    setFloat(start, "vignetteStart");
}

void VignetteFilter::setVignetteEnd(float end) {
    vignetteEnd_.store(end);
    setFloat(end, "vignetteEnd");
}
