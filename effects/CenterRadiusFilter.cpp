/*
 * Adds `center` and `radius` uniforms after the base's; each setter keeps its value for the
 * getter, then queues the uniform.
 */
#include "effects/CenterRadiusFilter.h"

void CenterRadiusFilter::lookUpUniforms() {
    EffectFilter::lookUpUniforms();
    centerUniform_ = uniformLocation("center");
    radiusUniform_ = uniformLocation("radius");
}

void CenterRadiusFilter::applyDefaults() {
    EffectFilter::applyDefaults();
    setCenter({0.5f, 0.5f});
    // defaultRadius_ is const, so defaults bring back the subclass's radius even after setRadius
    // changed radius_.
    setRadius(defaultRadius_);
}

void CenterRadiusFilter::setCenter(graphics::Point center) {
    center_ = center;
    setPoint(center, centerUniform_);
}

void CenterRadiusFilter::setRadius(float radius) {
    radius_ = radius;
    setFloat(radius, radiusUniform_);
}
