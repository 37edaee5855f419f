#pragma once

#include <atomic>
#include <memory>

#include "platform/gpu/FastBlurFilter.h"

// The stock fast blur for a lens that renders at a fixed size of its own: it renders at the
// smallest size of the input's own shape that covers the lens's size, with its taps spaced in those
// pixels. So the face is blurred (and whatever follows it drawn) at the same scale however many
// pixels the camera or the photo has, and keeps its shape for the lens to take the centred part of.
// Without a render size it is the stock blur at the input's size.
//
// Threads: the render size is set from the main thread; the size itself is worked out on the GL
// queue, where the input's size arrives with the frames.
class LensSizeBlurFilter : public gpu::FastBlurFilter {
    TN_OBJECT(LensSizeBlurFilter, gpu::FastBlurFilter);

public:
    // Blur size 1.0, no render size; nullptr when a program does not build.
    static std::shared_ptr<LensSizeBlurFilter> create();

    graphics::Size renderSize() const { return renderSize_.load(); }
    // An empty size goes back to the input's own size.
    void setRenderSize(graphics::Size size);

protected:
    LensSizeBlurFilter() = default;
    void setupFilterForSize(graphics::Size uprightInputSize) override;

private:
    void fitTo(graphics::Size uprightInputSize);  // GL queue

    std::atomic<graphics::Size> renderSize_{graphics::Size{}};
};
