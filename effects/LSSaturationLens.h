/*
 * Declares a lens around a single saturation filter, made only through create as a shared pointer.
 * It skips face detection and takes the rendered buffer for the camera.
 */
#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "platform/gpu/SaturationFilter.h"

// The picture's colours at twice their saturation.
class LSSaturationLens : public LSEffectLens<gpu::SaturationFilter> {
    TN_OBJECT(LSSaturationLens, LSLens);

public:
    static std::shared_ptr<LSSaturationLens> create() {
        return std::shared_ptr<LSSaturationLens>(new LSSaturationLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }

protected:
    LSSaturationLens() = default;
};
