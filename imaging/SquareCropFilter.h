#pragma once

#include <memory>

#include "platform/gpu/CropFilter.h"

// The lenses' square crop: the centred square of the upright picture, whatever its shape. A
// portrait 3 × 4 picture keeps the full width and the middle three quarters of the height; the
// webcams this runs on mostly deliver landscape 16 × 9 or 4 × 3 frames, which keep the full height
// and the middle of the width. The region follows every change of the input's size.
class SquareCropFilter : public gpu::CropFilter {
public:
    static std::shared_ptr<SquareCropFilter> create();

    // The centred square of `uprightSize` in normalised coordinates, on whole pixels.
    static graphics::Rect regionForSize(graphics::Size uprightSize);

protected:
    SquareCropFilter() = default;
    void setupFilterForSize(graphics::Size uprightInputSize) override;
};
