#pragma once

#include <atomic>
#include <memory>

#include "effects/LSEffectLens.h"
#include "platform/gpu/SwirlFilter.h"

// A swirl over the whole picture; the value is its angle. On the back camera the filter turns the
// other way, while the slider keeps showing the lens's value, the same on both cameras.
class LSSwirlLens : public LSEffectLens<gpu::SwirlFilter> {
    TN_OBJECT(LSSwirlLens, LSLens);

public:
    static std::shared_ptr<LSSwirlLens> create() { return std::shared_ptr<LSSwirlLens>(new LSSwirlLens()); }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    bool singleValueChangable() const override { return true; }
    // Radius 1, value 0.25; the centre stays where the filter has it.
    void resetDefault() override;
    void singleValueChanged(float value) override;
    float _singleValue() const override;
    // Loads the lens first.
    void setPreviewCameraPositionBack(bool back) override;
    // Kept across unloads, as the camera side does not change with the chain.
    bool backCamera() const { return backCamera_.load(); }

protected:
    LSSwirlLens() = default;

private:
    float sign() const { return backCamera() ? -1.0f : 1.0f; }

    std::atomic<bool> backCamera_{false};
};
