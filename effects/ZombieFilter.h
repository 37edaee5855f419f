#pragma once

#include <memory>

#include "effects/EffectFilter.h"

// Pushes the saturation up by half and turns every hue, by more towards the right of the frame:
// a fifth of the circle at the left edge, over half of it at the right. No parameters.
class ZombieFilter : public EffectFilter {
    TN_OBJECT(ZombieFilter, EffectFilter);

public:
    static std::shared_ptr<ZombieFilter> create();

    static const char* const kFragmentShader;

protected:
    ZombieFilter() = default;
};
