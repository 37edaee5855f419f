#pragma once

#include "platform/gpu/ShaderFilter.h"

namespace gpu {

// Passes on a region of the upright input, given in normalised coordinates (0-1, y down), at
// the input's pixel density.
class CropFilter : public ShaderFilter {
    TN_OBJECT(CropFilter, ShaderFilter);

public:
    static std::shared_ptr<CropFilter> create(graphics::Rect cropRegion = graphics::Rect::make(0, 0, 1, 1));
    ~CropFilter() override;

    graphics::Rect cropRegion() const;
    void setCropRegion(graphics::Rect region);

protected:
    CropFilter() = default;
    graphics::Size sizeOfFBO() const override;
    std::array<float, 8> textureCoordinatesForInput() const override;
    void renderToTexture() override;

private:
    // Copies the region into `output` where it is the input's own texels row for row; false when
    // it is not or the GL refuses the copy. On the GL queue.
    bool copyRegion(const Texture& input, const Framebuffer& output, const std::array<float, 8>& coordinates);

    mutable std::mutex regionMutex_;
    graphics::Rect region_ = graphics::Rect::make(0, 0, 1, 1);
    unsigned readFramebuffer_ = 0;  // the GL queue's, made on first copy
};

}  // namespace gpu
