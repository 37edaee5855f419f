#pragma once

#include <memory>

#include "effects/FaceSlotFilter.h"

// Magnifies a rectangle about each face slot's centre, each axis on its own (up to twice), the
// stretch ending where the offset on that axis reaches a radius. Defaults: slot 0 at (0.5, 0.4)
// with radius 0.2, the other slots at (0, 0) with radius 0.
class StretchFilter : public FaceSlotFilter {
    TN_OBJECT(StretchFilter, FaceSlotFilter);

public:
    static std::shared_ptr<StretchFilter> create();

    static const char* const kFragmentShader;

protected:
    StretchFilter() = default;
    void applyDefaults() override;
};
