#pragma once

#include <memory>

#include "effects/FaceSlotFilter.h"

// Draws the picture towards a face (or the middle) inside its radius and pushes it outwards
// beyond: an offset of r radii comes from r^(1/1.65). There is no outer limit, so every pixel
// moves. Up to four slots, each pixel warped by the slot whose centre is nearest.
// Defaults: slot 0 at (0.5, 0.5) with radius 0.3, the other slots at (0, 0) with radius 0.
class SqueezeFilter : public FaceSlotFilter {
    TN_OBJECT(SqueezeFilter, FaceSlotFilter);

public:
    static std::shared_ptr<SqueezeFilter> create();

    static const char* const kFragmentShader;

protected:
    SqueezeFilter() = default;
    void applyDefaults() override;
};
