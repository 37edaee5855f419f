/*
 * Declares a slider lens over the adaptive threshold filter. It turns face detection off, takes
 * the rendered buffer for the camera, and can be built only through create, because the
 * constructor is protected.
 */
#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "effects/LinearValueMapping.h"
#include "platform/gpu/AdaptiveThresholdFilter.h"

// Black and white against each pixel's neighbourhood, like a photocopy.
class LSAdaptiveThresholdLens : public LSEffectLens<gpu::AdaptiveThresholdFilter> {
    TN_OBJECT(LSAdaptiveThresholdLens, LSLens);

public:
    static std::shared_ptr<LSAdaptiveThresholdLens> create() {
        return std::shared_ptr<LSAdaptiveThresholdLens>(new LSAdaptiveThresholdLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    bool singleValueChangable() const override { return true; }
    // The neighbourhood's blur size, from 0 to 3.
    void singleValueChanged(float value) override;
    float _singleValue() const override;

protected:
    LSAdaptiveThresholdLens() = default;

private:
    // The setter and the getter share this mapping, so the slider reads back the value it set.
    static constexpr LinearValueMapping kMapping{0.0f, 3.0f};
};
