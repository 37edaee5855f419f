#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "effects/PixellateFilter.h"

// Blocks of the picture in the colour of their centre; the value sets the block width, up to a
// tenth of the picture.
class LSPixellateLens : public LSEffectLens<PixellateFilter> {
    TN_OBJECT(LSPixellateLens, LSLens);

public:
    static std::shared_ptr<LSPixellateLens> create() {
        return std::shared_ptr<LSPixellateLens>(new LSPixellateLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    bool singleValueChangable() const override { return true; }
    void singleValueChanged(float value) override;
    // From the width the filter holds, which it may have raised to one pixel.
    float _singleValue() const override;
    void resetDefault() override;
    void setPreviewImageDefault() override;
    void applyFlipSizeForRatio(bool flip) override;

protected:
    LSPixellateLens() = default;
};
