/*
 * Declares the fisheye lens: no face detection, a camera shot taken from the displayed frame, one
 * adjustable value, and a loadLens that keeps the filter's own defaults.
 */
#pragma once

#include <memory>

#include "effects/FisheyeFilter.h"
#include "effects/LSEffectLens.h"

// A fisheye over the whole picture; the value sets its exponent from 0.7 to 2.7.
class LSFisheyeLens : public LSEffectLens<FisheyeFilter> {
    TN_OBJECT(LSFisheyeLens, LSLens);

public:
    static std::shared_ptr<LSFisheyeLens> create() {
        return std::shared_ptr<LSFisheyeLens>(new LSFisheyeLens());
    }

    // The exponent stays as the filter makes it until the first value arrives.
    void loadLens() override { loadEffectFilter(); }
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    bool singleValueChangable() const override { return true; }
    void singleValueChanged(float value) override;
    float _singleValue() const override;

protected:
    LSFisheyeLens() = default;
};
