#pragma once

#include <memory>

#include "effects/EffectFilter.h"

// Lines in the picture's own colour on white, 10 window pixels apart: the darker a pixel, the
// more of the four line families cross it. Not the pipeline's stock crosshatch, which draws black
// lines spaced in texture units.
class CrossHatchFilter : public EffectFilter {
    TN_OBJECT(CrossHatchFilter, EffectFilter);

public:
    // nullptr when the program does not build.
    static std::shared_ptr<CrossHatchFilter> create();

    static const char* const kFragmentShader;

protected:
    CrossHatchFilter() = default;
};
