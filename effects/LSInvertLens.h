/*
 * Declares the invert lens with no adjustable value and no face detection; a camera shot takes the
 * displayed, filtered frame.
 */
#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "platform/gpu/ColorInvertFilter.h"

// The picture's colours inverted.
class LSInvertLens : public LSEffectLens<gpu::ColorInvertFilter> {
    TN_OBJECT(LSInvertLens, LSLens);

public:
    static std::shared_ptr<LSInvertLens> create() {
        return std::shared_ptr<LSInvertLens>(new LSInvertLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }

protected:
    LSInvertLens() = default;
};
