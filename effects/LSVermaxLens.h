/*
 * Declares a striped poster lens whose value maps linearly onto the filter's stripe resolution.
 * Its loading, reset and preview each set their own resolution, and the flip follows the picture's
 * orientation. Instances come only from create.
 */
#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "effects/VermaxFilter.h"

// A four-colour striped poster; the value sets how many stripes cross the frame (40 to 440).
class LSVermaxLens : public LSEffectLens<VermaxFilter> {
    TN_OBJECT(LSVermaxLens, LSLens);

public:
    static std::shared_ptr<LSVermaxLens> create() {
        return std::shared_ptr<LSVermaxLens>(new LSVermaxLens());
    }

    void loadLens() override;
    void resetDefault() override;
    void setPreviewImageDefault() override;
    void applyFlipSizeForRatio(bool flip) override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    bool singleValueChangable() const override { return true; }
    void singleValueChanged(float value) override;
    // The value is read back from the resolution's width alone, since every setter here sets width
    // and height equal.
    float _singleValue() const override;

protected:
    LSVermaxLens() = default;
};
