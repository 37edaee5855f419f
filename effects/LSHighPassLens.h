/*
 * Declares the high-pass lens, which has no adjustable value and no face detection; its camera
 * shot takes the displayed, filtered frame.
 */
#pragma once

#include <memory>

#include "effects/HighPassFilter.h"
#include "effects/LSEffectLens.h"

// Lifts the shadows, keeping their hue.
class LSHighPassLens : public LSEffectLens<HighPassFilter> {
    TN_OBJECT(LSHighPassLens, LSLens);

public:
    static std::shared_ptr<LSHighPassLens> create() {
        return std::shared_ptr<LSHighPassLens>(new LSHighPassLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }

protected:
    LSHighPassLens() = default;
};
