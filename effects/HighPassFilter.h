#pragma once

#include <memory>

#include "effects/EffectFilter.h"

// A shadow lift: dark tones are brightened most, keeping their hue, and from a luminance of
// about 0.32 up the colour passes unchanged. The highlight term is kept although it is always 0 at
// the fixed amounts, so the two amounts read as one tone curve.
class HighPassFilter : public EffectFilter {
    TN_OBJECT(HighPassFilter, EffectFilter);

public:
    // nullptr when the program does not build.
    static std::shared_ptr<HighPassFilter> create();

    static const char* const kFragmentShader;

protected:
    HighPassFilter() = default;
};
