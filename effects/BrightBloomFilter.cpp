#include "effects/BrightBloomFilter.h"

const char* const BrightBloomFilter::kFragmentShader = R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main() {
    vec4 t = texture2D(inputImageTexture, textureCoordinate) - 1.0;
    vec4 w = -6.0 * t * t + 2.0;
    float b = 0.333333 * (w.r + w.g + w.b);
    gl_FragColor = t + b + 0.4;
}
)";

std::shared_ptr<BrightBloomFilter> BrightBloomFilter::create() {
    std::shared_ptr<BrightBloomFilter> filter(new BrightBloomFilter());
    if (!filter->initWithShaders(gpu::kDefaultVertexShader, kFragmentShader, nullptr)) return nullptr;
    return filter;
}
