#pragma once

#include <atomic>
#include <memory>

#include "effects/EffectFilter.h"

// A dot screen turned by -45 radians that keeps the picture's colours: each cell's colour is
// darkened inside a dot whose size grows with the cell's darkness and doubled outside it. The
// cells are 4 × 4 input pixels once the input size is known, 400 × 400 cells over the frame
// before that.
class HalftoneFilter : public EffectFilter {
    TN_OBJECT(HalftoneFilter, EffectFilter);

public:
    static std::shared_ptr<HalftoneFilter> create();

    // Cells across and down the frame; the size hook writes it on the GL queue.
    graphics::Size resolution() const { return resolution_.load(); }
    void setResolution(graphics::Size resolution);
    float contrastDelta() const { return contrastDelta_; }
    void setContrastDelta(float delta);
    float brightness() const { return brightness_; }
    void setBrightness(float brightness);
    float blackness() const { return blackness_; }
    void setBlackness(float blackness);

    static const char* const kFragmentShader;

protected:
    HalftoneFilter() = default;
    void lookUpUniforms() override;
    void applyDefaults() override;
    void setupFilterForSize(graphics::Size uprightInputSize) override;

private:
    std::atomic<graphics::Size> resolution_{graphics::Size{400, 400}};
    float contrastDelta_ = 0.3f;
    float brightness_ = 0;
    float blackness_ = 1.1f;
    int resolutionUniform_ = -1;
    int contrastDeltaUniform_ = -1;
    int brightnessUniform_ = -1;
    int blacknessUniform_ = -1;
};
