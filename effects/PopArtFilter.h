#pragma once

#include <memory>

#include "effects/EffectFilter.h"

// Four half-size copies of the picture, one per quadrant, each cut by a brightness threshold into
// two flat colours of its own. No parameters.
class PopArtFilter : public EffectFilter {
    TN_OBJECT(PopArtFilter, EffectFilter);

public:
    static std::shared_ptr<PopArtFilter> create();

    static const char* const kFragmentShader;

protected:
    PopArtFilter() = default;
};
