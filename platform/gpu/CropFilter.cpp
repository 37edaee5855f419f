#include "platform/gpu/CropFilter.h"

#include <algorithm>
#include <cmath>

namespace gpu {

std::shared_ptr<CropFilter> CropFilter::create(graphics::Rect cropRegion) {
    std::shared_ptr<CropFilter> filter(new CropFilter());
    if (!filter->initWithShaders(kDefaultVertexShader, kPassthroughFragmentShader, nullptr)) return nullptr;
    filter->setReadsWholeTexels(0, true);
    filter->setCropRegion(cropRegion);
    return filter;
}

graphics::Rect CropFilter::cropRegion() const {
    std::lock_guard lock(regionMutex_);
    return region_;
}

void CropFilter::setCropRegion(graphics::Rect region) {
    // Keep the region inside the frame: outside it there is nothing to sample.
    const float x0 = std::clamp(region.minX(), 0.0f, 1.0f), y0 = std::clamp(region.minY(), 0.0f, 1.0f);
    const float x1 = std::clamp(region.maxX(), 0.0f, 1.0f), y1 = std::clamp(region.maxY(), 0.0f, 1.0f);
    std::lock_guard lock(regionMutex_);
    region_ = graphics::Rect::make(x0, y0, x1 - x0, y1 - y0);
}

graphics::Size CropFilter::sizeOfFBO() const {
    const auto full = ShaderFilter::sizeOfFBO();
    const auto region = cropRegion();
    return {std::round(full.width * region.size.width), std::round(full.height * region.size.height)};
}

std::array<float, 8> CropFilter::textureCoordinatesForInput() const {
    return textureCoordinatesForRegion(cropRegion(), inputRotation());
}

}  // namespace gpu
