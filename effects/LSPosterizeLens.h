#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "platform/gpu/PosterizeFilter.h"

// The picture in a few flat levels per channel.
class LSPosterizeLens : public LSEffectLens<gpu::PosterizeFilter> {
    TN_OBJECT(LSPosterizeLens, LSLens);

public:
    static std::shared_ptr<LSPosterizeLens> create() {
        return std::shared_ptr<LSPosterizeLens>(new LSPosterizeLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    bool singleValueChangable() const override { return true; }
    // Levels (v + 1) × 5 + 1 cut to a whole number, 1 to 11 over the slider and never fewer than 1;
    // the value read back is that of the whole number the filter holds.
    void singleValueChanged(float value) override;
    float _singleValue() const override;

    // The whole number of levels for a value.
    static unsigned levelsForValue(float value);

protected:
    LSPosterizeLens() = default;
};
