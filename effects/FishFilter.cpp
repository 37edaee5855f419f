#include "effects/FishFilter.h"

const char* const FishFilter::kFragmentShader = R"(
precision highp float;
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform vec2 center;
uniform float radius;
uniform float scale;

void main() {
    float d = distance(center, textureCoordinate);
    vec2 t = textureCoordinate - center;
    if (d < radius) t = t * (1.0 + ((0.5 - d) / 0.5) * scale);
    gl_FragColor = texture2D(inputImageTexture, t + center);
}
)";

std::shared_ptr<FishFilter> FishFilter::create() {
    std::shared_ptr<FishFilter> filter(new FishFilter());
    if (!filter->initWithShaders(gpu::kDefaultVertexShader, kFragmentShader, nullptr)) return nullptr;
    filter->setCenter({0.5f, 0.5f});
    filter->setRadius(1.0f);
    filter->setScale(0.5f);
    return filter;
}

void FishFilter::setCenter(graphics::Point center) {
    center_.store(center);
    setPoint(gpu::rotatedPoint(center, inputRotation()), "center");
}

void FishFilter::setRadius(float radius) {
    radius_ = radius;
    setFloat(radius, "radius");
}

void FishFilter::setScale(float scale) {
    scale_ = scale;
    setFloat(scale, "scale");
}

void FishFilter::setInputRotation(gpu::Rotation rotation, int textureIndex) {
    gpu::ShaderFilter::setInputRotation(rotation, textureIndex);
    setCenter(center_.load());
}
