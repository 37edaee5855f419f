#include "imaging/SquareCropFilter.h"

namespace {
const graphics::Rect kPortraitRegion = graphics::Rect::make(0, 0.125f, 1.0f, 0.75f);
const graphics::Rect kLandscapeRegion = graphics::Rect::make(0.125f, 0, 0.75f, 1.0f);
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
    return size.width > size.height ? kLandscapeRegion : kPortraitRegion;
}

void SquareCropFilter::setupFilterForSize(graphics::Size uprightInputSize) {
    setCropRegion(regionForSize(uprightInputSize));
}
