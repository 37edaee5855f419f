#include "effects/PixellateFilter.h"

#include <algorithm>

const char* const PixellateFilter::kFragmentShader = R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float fractionalWidthOfPixel;
uniform float aspectRatio;
uniform int flip;

void main() {
    vec2 cell = flip > 0 ? vec2(fractionalWidthOfPixel / aspectRatio, fractionalWidthOfPixel)
                         : vec2(fractionalWidthOfPixel, fractionalWidthOfPixel / aspectRatio);
    vec2 centre = textureCoordinate - mod(textureCoordinate, cell) + cell / 2.0;
    gl_FragColor = texture2D(inputImageTexture, centre);
}
)";

std::shared_ptr<PixellateFilter> PixellateFilter::create() {
    return createWithFragmentShader(kFragmentShader);
}

std::shared_ptr<PixellateFilter> PixellateFilter::createWithFragmentShader(
    const std::string& fragmentShader) {
    std::shared_ptr<PixellateFilter> filter(new PixellateFilter());
    if (!filter->initWithShaders(gpu::kDefaultVertexShader, fragmentShader, nullptr)) return nullptr;
    filter->setFractionalWidthOfAPixel(0.05f);
    filter->setAspectRatio(0.75f);
    filter->setFlip(false);
    return filter;
}

void PixellateFilter::setFractionalWidthOfAPixel(float width) {
    const float inputWidth = inputSize().width;
    const float onePixel = inputWidth > 0 ? 1.0f / inputWidth : 1.0f / 2048.0f;
    fractionalWidthOfAPixel_ = std::max(width, onePixel);
    setFloat(fractionalWidthOfAPixel_, "fractionalWidthOfPixel");
}

void PixellateFilter::setAspectRatio(float ratio) {
    aspectRatio_.store(ratio);
    setFloat(ratio, "aspectRatio");
}

void PixellateFilter::setFlip(bool flip) {
    flip_ = flip;
    setInteger(flip ? 1 : 0, "flip");
}

void PixellateFilter::setInputSize(graphics::Size size, int textureIndex) {
    gpu::ShaderFilter::setInputSize(size, textureIndex);
    const graphics::Size recorded = inputSize();
    if (recorded.width > 0 && recorded.height > 0) setAspectRatio(recorded.width / recorded.height);
}
