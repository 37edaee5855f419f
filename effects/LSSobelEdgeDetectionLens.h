/*
 * Declares a lens around a single Sobel edge filter that skips face detection and takes the
 * rendered buffer for the camera.
 */
#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "platform/gpu/SobelEdgeDetectionFilter.h"

// The picture's edges, light on black.
class LSSobelEdgeDetectionLens : public LSEffectLens<gpu::SobelEdgeDetectionFilter> {
    TN_OBJECT(LSSobelEdgeDetectionLens, LSLens);

public:
    static std::shared_ptr<LSSobelEdgeDetectionLens> create() {
        return std::shared_ptr<LSSobelEdgeDetectionLens>(new LSSobelEdgeDetectionLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }

protected:
    // Protected, so that every instance comes from create, owned by a shared pointer.
    LSSobelEdgeDetectionLens() = default;
};
