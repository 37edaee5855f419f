#include "effects/LSPosterizeLens.h"

void LSPosterizeLens::loadLens() {
    loadEffectFilter([](gpu::PosterizeFilter& filter) { filter.setColorLevels(5); });
}

unsigned LSPosterizeLens::levelsForValue(float value) {
    const float levels = (value + 1) * 5 + 1;
    // Converting a float outside the unsigned range is undefined, and below 1 level the shader
    // would divide by zero; far above 255 levels nothing changes any more, so the cap costs nothing.
    // The negated test also catches NaN.
    if (!(levels >= 1)) return 1;
    if (levels >= 65536) return 65536;
    return unsigned(levels);
}

void LSPosterizeLens::singleValueChanged(float value) {
    withEffectFilter([value](gpu::PosterizeFilter& filter) { filter.setColorLevels(levelsForValue(value)); });
}

float LSPosterizeLens::_singleValue() const {
    const auto filter = effectFilter();
    return filter ? (float(filter->colorLevels()) - 1) / 5 - 1 : 0;
}
