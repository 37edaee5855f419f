#pragma once

#include <memory>

#include "platform/gpu/CropFilter.h"

// The lenses' square crop. A portrait 3 × 4 picture keeps the full width and the middle three
// quarters of the height. Cameras on this platform mostly deliver upright landscape 4 × 3
// pictures, which the same region would cut to 16 × 9; a landscape picture therefore keeps the
// full height and the middle three quarters of the width, and comes out square as well.
class SquareCropFilter : public gpu::CropFilter {
public:
    static std::shared_ptr<SquareCropFilter> create();

    static graphics::Rect regionForSize(graphics::Size uprightSize);

protected:
    SquareCropFilter() = default;
    void setupFilterForSize(graphics::Size uprightInputSize) override;
};
