#pragma once

#include <memory>

#include "effects/EffectFilter.h"

// Passes the picture through unchanged: a stage that holds a place in a chain.
class EmptyFilter : public EffectFilter {
    TN_OBJECT(EmptyFilter, EffectFilter);

public:
    // nullptr when the program does not build.
    static std::shared_ptr<EmptyFilter> create();

    static const char* const kFragmentShader;

protected:
    EmptyFilter() = default;
};
