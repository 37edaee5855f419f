#pragma once

#include <memory>

#include "effects/EffectFilter.h"

// A cyan-tinged negative: luminance between 0.05 and 0.8 spread over the whole range, then each
// channel falls off with its own power of it.
class XRayFilter : public EffectFilter {
    TN_OBJECT(XRayFilter, EffectFilter);

public:
    // nullptr when the program does not build.
    static std::shared_ptr<XRayFilter> create();

    static const char* const kFragmentShader;

protected:
    XRayFilter() = default;
};
