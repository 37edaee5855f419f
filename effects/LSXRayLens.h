/*
 * Declares a lens around a single x-ray filter, made only through create as a shared pointer. It
 * skips face detection and takes the rendered buffer for the camera.
 */
#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "effects/XRayFilter.h"

// The picture as a cyan-tinged x-ray negative.
class LSXRayLens : public LSEffectLens<XRayFilter> {
    TN_OBJECT(LSXRayLens, LSLens);

public:
    static std::shared_ptr<LSXRayLens> create() { return std::shared_ptr<LSXRayLens>(new LSXRayLens()); }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }

protected:
    LSXRayLens() = default;
};
