/*
 * Declares a slider lens over the black-and-white filter that loads the filter with its own
 * defaults, turns face detection off and takes the rendered buffer for the camera.
 */
#pragma once

#include <memory>

#include "effects/BlackAndWhiteFilter.h"
#include "effects/LSEffectLens.h"
#include "effects/LinearValueMapping.h"

// Four grey levels of the picture; the slider moves the threshold.
class LSBlackAndWhiteLens : public LSEffectLens<BlackAndWhiteFilter> {
    TN_OBJECT(LSBlackAndWhiteLens, LSLens);

public:
    static std::shared_ptr<LSBlackAndWhiteLens> create() {
        return std::shared_ptr<LSBlackAndWhiteLens>(new LSBlackAndWhiteLens());
    }

    void loadLens() override { loadEffectFilter(); }
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    bool singleValueChangable() const override { return true; }
    // The threshold, from 0.01 to 0.91.
    void singleValueChanged(float value) override;
    float _singleValue() const override;

protected:
    LSBlackAndWhiteLens() = default;

private:
    // The setter and the getter share this mapping, so the slider reads back the value it set.
    static constexpr LinearValueMapping kMapping{0.01f, 0.91f};
};
