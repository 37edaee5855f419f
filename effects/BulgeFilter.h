#pragma once

#include <memory>

#include "effects/FaceSlotFilter.h"

// Magnifies a round region about each face slot's centre (about 3.9 times at the centre), the
// magnification fading out at one radius, measured in the size-ratio space so it stays round.
class BulgeFilter : public FaceSlotFilter {
    TN_OBJECT(BulgeFilter, FaceSlotFilter);

public:
    static std::shared_ptr<BulgeFilter> create();

    static const char* const kFragmentShader;

protected:
    BulgeFilter() = default;
};
