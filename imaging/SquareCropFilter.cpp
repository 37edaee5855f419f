#include "imaging/SquareCropFilter.h"

#include <algorithm>
#include <cmath>

namespace {
// Until a frame has told the filter its size: the middle of a 3 × 4 portrait.
const graphics::Rect kPortraitRegion = graphics::Rect::make(0, 0.125f, 1.0f, 0.75f);
}  // namespace

std::shared_ptr<SquareCropFilter> SquareCropFilter::create() {
    std::shared_ptr<SquareCropFilter> filter(new SquareCropFilter());
    if (!filter->initWithShaders(gpu::kDefaultVertexShader, gpu::kPassthroughFragmentShader, nullptr))
        return nullptr;
    filter->setReadsWholeTexels(0, true);
    filter->setCropRegion(kPortraitRegion);
    return filter;
}

graphics::Rect SquareCropFilter::regionForSize(graphics::Size size) {
    if (!(size.width > 0 && size.height > 0)) return kPortraitRegion;
    // The square starts on a whole pixel, so the crop copies pixels instead of blending neighbours;
    // an odd difference leaves the extra pixel after the square.
    const float side = std::min(size.width, size.height);
    const float left = std::floor((size.width - side) / 2), top = std::floor((size.height - side) / 2);
    return graphics::Rect::make(left / size.width, top / size.height, side / size.width, side / size.height);
}

void SquareCropFilter::setupFilterForSize(graphics::Size uprightInputSize) {
    setCropRegion(regionForSize(uprightInputSize));
}
