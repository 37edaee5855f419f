#pragma once

#include "effects/EffectFilter.h"

// An effect filter about one point: `center` (default (0.5, 0.5)) and `radius` (a default of the
// subclass's), in texture coordinates, carried by the uniforms of the same names.
class CenterRadiusFilter : public EffectFilter {
    TN_OBJECT(CenterRadiusFilter, EffectFilter);

public:
    graphics::Point center() const { return center_; }
    void setCenter(graphics::Point center);
    float radius() const { return radius_; }
    void setRadius(float radius);

protected:
    explicit CenterRadiusFilter(float defaultRadius)
        : radius_(defaultRadius), defaultRadius_(defaultRadius) {}
    void lookUpUniforms() override;
    void applyDefaults() override;

private:
    graphics::Point center_{0.5f, 0.5f};
    float radius_;
    const float defaultRadius_;
    int centerUniform_ = -1;
    int radiusUniform_ = -1;
};
