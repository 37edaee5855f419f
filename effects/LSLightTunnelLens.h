#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "effects/LightTunnelFilter.h"

// Streaks the picture outwards from a circle about the middle; the value sets the circle's
// radius from 0 to 0.4.
class LSLightTunnelLens : public LSEffectLens<LightTunnelFilter> {
    TN_OBJECT(LSLightTunnelLens, LSLens);

public:
    static std::shared_ptr<LSLightTunnelLens> create() {
        return std::shared_ptr<LSLightTunnelLens>(new LSLightTunnelLens());
    }

    void loadLens() override { loadEffectFilter(); }
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    bool singleValueChangable() const override { return true; }
    void singleValueChanged(float value) override;
    float _singleValue() const override;

protected:
    LSLightTunnelLens() = default;
};
