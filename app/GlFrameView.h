#pragma once

#include <cstdint>

#include "platform/gpu/FilterView.h"
#include "platform/ui/core/ExternalContent.h"
#include "platform/ui/core/View.h"

// A view that shows the end of a GL chain: the chain draws into the view's framebuffer on the GL
// queue, and the renderer paints the newest frame the view has published, never waiting for the
// queue. Threads: the view side is the main thread's, the filter side runs on the GL queue.
class GlFrameView : public ui::View, public gpu::FilterView, public ui::ExternalContent {
    TN_OBJECT(GlFrameView, ui::View);

public:
    ui::ExternalContent* externalContent() override { return this; }
    graphics::ImagePtr visibleImage() const override { return gpu::FilterView::latestFrame(); }

    graphics::ImagePtr latestFrame() const override { return gpu::FilterView::latestFrame(); }
    uint64_t frameSerial() const override { return gpu::FilterView::frameSerial(); }
    void setDisplayPixelSize(graphics::Size pixels) override { gpu::FilterView::setDisplayPixelSize(pixels); }
    graphics::Size displayPixelSize() const override { return gpu::FilterView::displayPixelSize(); }

protected:
    explicit GlFrameView(const graphics::Rect& frame) : ui::View(frame) {}
};
