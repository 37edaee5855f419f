#pragma once

#include <memory>

#include "effects/FaceSlotFilter.h"

// Turns the picture about each face slot's centre, by 1.5 radians at the centre fading to none
// at half a radius.
class TwirlFilter : public FaceSlotFilter {
    TN_OBJECT(TwirlFilter, FaceSlotFilter);

public:
    static std::shared_ptr<TwirlFilter> create();

    static const char* const kFragmentShader;

protected:
    TwirlFilter() = default;
};
