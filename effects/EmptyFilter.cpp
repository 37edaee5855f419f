#include "effects/EmptyFilter.h"

const char* const EmptyFilter::kFragmentShader = R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;

void main() {
    gl_FragColor = texture2D(inputImageTexture, textureCoordinate);
}
)";

std::shared_ptr<EmptyFilter> EmptyFilter::create() {
    std::shared_ptr<EmptyFilter> filter(new EmptyFilter());
    if (!filter->initWithShaders(gpu::kDefaultVertexShader, kFragmentShader, nullptr)) return nullptr;
    return filter;
}
