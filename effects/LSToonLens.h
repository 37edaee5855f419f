#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "effects/LinearValueMapping.h"
#include "platform/gpu/SmoothToonFilter.h"

// A cartoon: flat colour bands with black outlines.
class LSToonLens : public LSEffectLens<gpu::SmoothToonFilter> {
    TN_OBJECT(LSToonLens, LSLens);

public:
    static std::shared_ptr<LSToonLens> create() { return std::shared_ptr<LSToonLens>(new LSToonLens()); }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    // The small preview is drawn with less blur and fewer outlines, which read better small.
    void setPreviewImageDefault() override;
    bool singleValueChangable() const override { return true; }
    // The outline threshold, from 0.1 (many outlines) to 0.3.
    void singleValueChanged(float value) override;
    float _singleValue() const override;

protected:
    LSToonLens() = default;

private:
    static constexpr LinearValueMapping kMapping{0.1f, 0.3f};
};
