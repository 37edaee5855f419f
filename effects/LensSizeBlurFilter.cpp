#include "effects/LensSizeBlurFilter.h"

#include <algorithm>
#include <cmath>

#include "platform/gpu/GlQueue.h"

std::shared_ptr<LensSizeBlurFilter> LensSizeBlurFilter::create() {
    std::shared_ptr<LensSizeBlurFilter> filter(new LensSizeBlurFilter());
    if (!filter->initWithShaders(kVertexShader, kFragmentShader, kVertexShader, kFragmentShader, nullptr))
        return nullptr;
    filter->setBlurSize(1.0f);
    return filter;
}

void LensSizeBlurFilter::setRenderSize(graphics::Size size) {
    renderSize_.store(size.isEmpty() ? graphics::Size{} : size);
    // Fitted where the input's sizes arrive, so that a frame's size and a new render size never
    // cross each other.
    auto self = std::static_pointer_cast<LensSizeBlurFilter>(shared_from_this());
    gpu::GlQueue::shared().runAsyncOrInline([self] { self->fitTo(self->inputSize()); });
}

void LensSizeBlurFilter::setupFilterForSize(graphics::Size uprightInputSize) {
    FastBlurFilter::setupFilterForSize(uprightInputSize);
    fitTo(uprightInputSize);
}

void LensSizeBlurFilter::fitTo(graphics::Size input) {
    const auto target = renderSize();
    if (target.isEmpty() || input.isEmpty()) {
        forceProcessingAtSize({});
        setBlurSize(1.0f);
        return;
    }
    const float scale = std::max(target.width / input.width, target.height / input.height);
    forceProcessingAtSize(
        {std::max(1.0f, std::round(input.width * scale)), std::max(1.0f, std::round(input.height * scale))});
    // The offsets the passes get are one texel of the input; one pixel of the render size is this
    // many of them.
    setBlurSize(1.0f / scale);
}
