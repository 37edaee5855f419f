#include "platform/gpu/SwirlFilter.h"

namespace gpu {

// The shader works in the input texture's own coordinates; `aspectRatio` (texture height over
// width, in pixels) makes a step along y as long as the same step along x before measuring.
const char* const SwirlFilter::kFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp vec2 center;
uniform highp float radius;
uniform highp float angle;
uniform highp float aspectRatio;

void main() {
    highp vec2 offset = textureCoordinate - center;
    offset.y *= aspectRatio;
    highp float distanceFromCenter = length(offset);
    if (distanceFromCenter < radius) {
        highp float fade = 1.0 - distanceFromCenter / radius;
        highp float turn = angle * fade * fade;
        highp float c = cos(turn);
        highp float s = sin(turn);
        offset = vec2(c * offset.x - s * offset.y, s * offset.x + c * offset.y);
    }
    offset.y /= aspectRatio;
    gl_FragColor = texture2D(inputImageTexture, center + offset);
}
)";

std::shared_ptr<SwirlFilter> SwirlFilter::create() {
    std::shared_ptr<SwirlFilter> filter(new SwirlFilter());
    if (!filter->initWithShaders(kDefaultVertexShader, kFragmentShader, nullptr)) return nullptr;
    filter->setCenter({0.5f, 0.5f});
    filter->setRadius(0.5f);
    filter->setAngle(1.0f);
    filter->setFloat(1.0f, "aspectRatio");
    return filter;
}

graphics::Point SwirlFilter::center() const {
    std::lock_guard lock(centerMutex_);
    return center_;
}

void SwirlFilter::setCenter(graphics::Point center) {
    {
        std::lock_guard lock(centerMutex_);
        center_ = center;
    }
    setPoint(center, "center");
}

void SwirlFilter::setRadius(float radius) {
    radius_.store(radius);
    setFloat(radius, "radius");
}

void SwirlFilter::setAngle(float angle) {
    angle_.store(angle);
    setFloat(angle, "angle");
}

void SwirlFilter::setupFilterForSize(graphics::Size uprightInputSize) {
    // The shader sees the texture as it is stored, before the input rotation turns it upright.
    const bool swapped = rotationSwapsWidthAndHeight(inputRotation());
    const float width = swapped ? uprightInputSize.height : uprightInputSize.width;
    const float height = swapped ? uprightInputSize.width : uprightInputSize.height;
    setFloat(height / width, "aspectRatio");
}

}  // namespace gpu
