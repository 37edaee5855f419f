#pragma once

#include <memory>

#include "effects/CenterRadiusFilter.h"

// A circular ripple about the middle of the picture. It carries a centre and a radius like its
// siblings, but the ripple always sits on the middle of the picture.
class CircleDistortFilter : public CenterRadiusFilter {
    TN_OBJECT(CircleDistortFilter, CenterRadiusFilter);

public:
    // Radius 0.3.
    static std::shared_ptr<CircleDistortFilter> create();

    static const char* const kFragmentShader;

protected:
    CircleDistortFilter() : CenterRadiusFilter(0.3f) {}
};
