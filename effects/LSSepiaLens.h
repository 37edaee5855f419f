/*
 * Declares a sepia lens whose single value is the filter's intensity, mapped linearly over 0 to 1.
 * Instances come only from create, since the constructor is protected.
 */
#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "effects/LinearValueMapping.h"
#include "platform/gpu/SepiaFilter.h"

// Sepia toning, full at first.
class LSSepiaLens : public LSEffectLens<gpu::SepiaFilter> {
    TN_OBJECT(LSSepiaLens, LSLens);

public:
    static std::shared_ptr<LSSepiaLens> create() { return std::shared_ptr<LSSepiaLens>(new LSSepiaLens()); }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    bool singleValueChangable() const override { return true; }
    // Intensity from 0 (the picture as it is) to 1 (full sepia).
    void singleValueChanged(float value) override;
    float _singleValue() const override;

protected:
    LSSepiaLens() = default;

private:
    // Both singleValueChanged and _singleValue use it, so setting and reading the value stay
    // inverse.
    static constexpr LinearValueMapping kMapping{0.0f, 1.0f};
};
