/*
 * Declares a lens around a single thermal filter, loaded with no settings of its own. It is made
 * only through create, skips face detection and takes the rendered buffer for the camera.
 */
#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "effects/ThermalFilter.h"

// The whole picture as a heat camera sees it.
class LSThermalLens : public LSEffectLens<ThermalFilter> {
    TN_OBJECT(LSThermalLens, LSLens);

public:
    static std::shared_ptr<LSThermalLens> create() {
        return std::shared_ptr<LSThermalLens>(new LSThermalLens());
    }

    void loadLens() override { loadEffectFilter(); }
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }

protected:
    LSThermalLens() = default;
};
