#pragma once

#include <memory>

#include "effects/CenterRadiusFilter.h"

// Inside the circle of `radius` about `center` the picture is unchanged; outside, each pixel
// repeats the rim's colour in its direction, smearing the rim outwards in streaks.
class LightTunnelFilter : public CenterRadiusFilter {
    TN_OBJECT(LightTunnelFilter, CenterRadiusFilter);

public:
    // Radius 0.2.
    static std::shared_ptr<LightTunnelFilter> create();

    static const char* const kFragmentShader;

protected:
    LightTunnelFilter() : CenterRadiusFilter(0.2f) {}
};
