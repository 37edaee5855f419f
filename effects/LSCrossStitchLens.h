/*
 * Declares the cross-stitch lens with one adjustable value and no face detection; its loadLens
 * makes the filter with the filter's own defaults.
 */
#pragma once

#include <memory>

#include "effects/CrossStitchFilter.h"
#include "effects/LSEffectLens.h"

// Cross-stitch embroidery; the value sets the stitch from 3 to 27 pixels.
class LSCrossStitchLens : public LSEffectLens<CrossStitchFilter> {
    TN_OBJECT(LSCrossStitchLens, LSLens);

public:
    static std::shared_ptr<LSCrossStitchLens> create() {
        return std::shared_ptr<LSCrossStitchLens>(new LSCrossStitchLens());
    }

    void loadLens() override { loadEffectFilter(); }
    bool isFaceDetectionSupported() const override { return false; }
    // A camera shot keeps the displayed, already filtered frame rather than going through the
    // full-resolution still.
    bool takeRenderedBufferForCamera() const override { return true; }
    bool singleValueChangable() const override { return true; }
    void singleValueChanged(float value) override;
    float _singleValue() const override;

protected:
    LSCrossStitchLens() = default;
};
