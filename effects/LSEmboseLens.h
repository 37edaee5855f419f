/*
 * Declares the emboss lens: one value mapped to intensity 0 to 4 by kMapping, no face detection,
 * and a camera shot taken from the displayed frame.
 */
#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "effects/LinearValueMapping.h"
#include "platform/gpu/EmbossFilter.h"

// The picture as a relief, lit from the top left.
class LSEmboseLens : public LSEffectLens<gpu::EmbossFilter> {
    TN_OBJECT(LSEmboseLens, LSLens);

public:
    static std::shared_ptr<LSEmboseLens> create() {
        return std::shared_ptr<LSEmboseLens>(new LSEmboseLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    bool singleValueChangable() const override { return true; }
    // Relief intensity from 0 to 4.
    void singleValueChanged(float value) override;
    float _singleValue() const override;

protected:
    LSEmboseLens() = default;

private:
    // The setter and the getter both go through this one mapping, so a value read back matches the
    // value set as long as the filter keeps it.
    static constexpr LinearValueMapping kMapping{0.0f, 4.0f};
};
