/*
 * Sets up the smooth toon filter. setUp applies blur size, threshold and ten quantization levels
 * together, with one preset for the live lens and another for the preview. The slider drives only
 * the threshold, through the lens's linear mapping.
 */
#include "effects/LSToonLens.h"

namespace {

void setUp(gpu::SmoothToonFilter& filter, float blurSize, float threshold) {
    filter.setBlurSize(blurSize);
    filter.setThreshold(threshold);
    filter.setQuantizationLevels(10.0f);
}

}  // namespace

void LSToonLens::loadLens() {
    loadEffectFilter([](gpu::SmoothToonFilter& filter) { setUp(filter, 0.75f, 0.2f); });
}

void LSToonLens::setPreviewImageDefault() {
    withEffectFilter([](gpu::SmoothToonFilter& filter) { setUp(filter, 0.25f, 0.5f); });
}

void LSToonLens::singleValueChanged(float value) {
    withEffectFilter(
        [value](gpu::SmoothToonFilter& filter) { filter.setThreshold(kMapping.parameter(value)); });
}

float LSToonLens::_singleValue() const {
    const auto filter = effectFilter();
    return filter ? kMapping.value(filter->threshold()) : 0;
}
