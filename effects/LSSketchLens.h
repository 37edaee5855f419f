/*
 * Declares a lens around a single sketch filter, made only through create as a shared pointer. It
 * skips face detection and takes the rendered buffer for the camera.
 */
#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "platform/gpu/SketchFilter.h"

// The picture's edges as dark pencil lines on white.
class LSSketchLens : public LSEffectLens<gpu::SketchFilter> {
    TN_OBJECT(LSSketchLens, LSLens);

public:
    static std::shared_ptr<LSSketchLens> create() {
        return std::shared_ptr<LSSketchLens>(new LSSketchLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }

protected:
    LSSketchLens() = default;
};
