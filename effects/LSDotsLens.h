/*
 * Declares the dots lens: one adjustable value, no face detection, a camera shot taken from the
 * displayed frame, and separate widths for reset and for the preview image.
 */
#pragma once

#include <memory>

#include "effects/DotFilter.h"
#include "effects/LSEffectLens.h"

// Round dots in the picture's colours on black; the value sets the cell width.
class LSDotsLens : public LSEffectLens<DotFilter> {
    TN_OBJECT(LSDotsLens, LSLens);

public:
    static std::shared_ptr<LSDotsLens> create() { return std::shared_ptr<LSDotsLens>(new LSDotsLens()); }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    bool singleValueChangable() const override { return true; }
    void singleValueChanged(float value) override;
    float _singleValue() const override;
    void resetDefault() override;
    // Used for the preview image in place of the reset width, giving a coarser 0.04 instead of
    // 0.02.
    void setPreviewImageDefault() override;
    void applyFlipSizeForRatio(bool flip) override;

protected:
    LSDotsLens() = default;
};
