/*
 * Gives the swirl a signed angle: +1 on the front camera and −1 on the back. The filter holds sign
 * × value, and reading back multiplies by the sign again.
 */
#include "effects/LSSwirlLens.h"

void LSSwirlLens::loadLens() {
    if (loadEffectFilter()) resetDefault();
}

void LSSwirlLens::resetDefault() {
    const float sigma = sign();
    withEffectFilter([sigma](gpu::SwirlFilter& filter) {
        filter.setRadius(1.0f);
        filter.setAngle(sigma * 0.25f);
    });
}

void LSSwirlLens::singleValueChanged(float value) {
    const float sigma = sign();
    withEffectFilter([sigma, value](gpu::SwirlFilter& filter) { filter.setAngle(sigma * value); });
}

float LSSwirlLens::_singleValue() const {
    const auto filter = effectFilter();
    return filter ? sign() * filter->angle() : 0;
}

void LSSwirlLens::setPreviewCameraPositionBack(bool back) {
    forcelyLoadLens();
    // The angle flips only when the side changes, so the value read back stays the same: value
    // 0.25 becomes angle −0.25 on the back.
    if (back != backCamera()) {
        withEffectFilter([](gpu::SwirlFilter& filter) { filter.setAngle(-filter.angle()); });
    }
    backCamera_.store(back);
}
