#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "effects/LinearValueMapping.h"
#include "platform/gpu/CrosshatchFilter.h"

// A pen drawing in crossed diagonal lines, denser where the picture is darker.
class LSCrossHatchLens : public LSEffectLens<gpu::CrosshatchFilter> {
    TN_OBJECT(LSCrossHatchLens, LSLens);

public:
    static std::shared_ptr<LSCrossHatchLens> create() {
        return std::shared_ptr<LSCrossHatchLens>(new LSCrossHatchLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    bool singleValueChangable() const override { return true; }
    // Line spacing from 0 to 0.1 of the picture's width; the filter keeps it at least one pixel, and the
    // value read back is the spacing it keeps.
    void singleValueChanged(float value) override;
    float _singleValue() const override;

protected:
    LSCrossHatchLens() = default;

private:
    static constexpr LinearValueMapping kMapping{0.0f, 0.1f};
};
