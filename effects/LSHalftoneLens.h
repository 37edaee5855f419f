/*
 * Declares the halftone lens with one adjustable value, no face detection, a camera shot taken
 * from the displayed frame, and a loadLens that keeps the filter's defaults.
 */
#pragma once

#include <memory>

#include "effects/HalftoneFilter.h"
#include "effects/LSEffectLens.h"

// A coloured dot screen; the value sets how black the dots grow (blackness 0.5 to 1.5).
class LSHalftoneLens : public LSEffectLens<HalftoneFilter> {
    TN_OBJECT(LSHalftoneLens, LSLens);

public:
    static std::shared_ptr<LSHalftoneLens> create() {
        return std::shared_ptr<LSHalftoneLens>(new LSHalftoneLens());
    }

    void loadLens() override { loadEffectFilter(); }
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    bool singleValueChangable() const override { return true; }
    void singleValueChanged(float value) override;
    float _singleValue() const override;

protected:
    LSHalftoneLens() = default;
};
