#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "effects/LinearValueMapping.h"
#include "platform/gpu/BrightnessFilter.h"

// Brighter or darker. A camera shot with it goes through a full-resolution still, as a lookup lens
// does, rather than taking the displayed frame.
class LSValueLens : public LSEffectLens<gpu::BrightnessFilter> {
    TN_OBJECT(LSValueLens, LSLens);

public:
    static std::shared_ptr<LSValueLens> create() { return std::shared_ptr<LSValueLens>(new LSValueLens()); }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool singleValueChangable() const override { return true; }
    // The value is the brightness added to every channel.
    void singleValueChanged(float value) override;
    float _singleValue() const override;

protected:
    LSValueLens() = default;

private:
    static constexpr LinearValueMapping kMapping{-1.0f, 1.0f};
};
