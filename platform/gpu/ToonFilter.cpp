/*
 * Builds the cartoon filter's fragment shader from the shared neighbourhood declarations and Sobel
 * helper, with neighbourValue giving a texel's weighted luminance. Both uniforms are mirrored in
 * atomics so they can be read back from any thread.
 */
#include "platform/gpu/ToonFilter.h"

#include "platform/gpu/NeighbourhoodShader.h"

namespace gpu {

const char* const ToonFilter::kFragmentShader = TN_GPU_NEIGHBOURHOOD_DECLARATIONS TN_GPU_SOBEL_MAGNITUDE R"(
uniform highp float threshold;
uniform highp float quantizationLevels;

highp float neighbourValue(highp vec2 position) {
    return dot(texture2D(inputImageTexture, position).rgb, vec3(0.2125, 0.7154, 0.0721));
}

void main() {
    highp vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    highp float outline = step(threshold, sobelMagnitude());
    highp vec3 bands = floor(colour.rgb * quantizationLevels + vec3(0.5)) / quantizationLevels;
    gl_FragColor = vec4(bands * (1.0 - outline), colour.a);
}
)";

std::shared_ptr<ToonFilter> ToonFilter::create() {
    std::shared_ptr<ToonFilter> filter(new ToonFilter());
    // A shader that fails to build gives null rather than a half-made filter.
    if (!filter->initWithFragmentShader(kFragmentShader, nullptr)) return nullptr;
    filter->setReadsWholeTexels(0, true);  // its neighbours are one texel apart
    // The setters run after init so the program receives its starting uniform values. The atomics'
    // defaults alone never reach the shader.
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
