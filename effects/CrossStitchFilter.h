#pragma once

#include <atomic>
#include <memory>

#include "effects/EffectFilter.h"

// Cross-stitch: the picture in square cells of `stitchingSize` pixels, each showing the colour
// of its corner pixel brightened, crossed by both its diagonals in dark thread. The grid is laid
// over the input's pixels once their size is known, over 480 × 640 before that.
class CrossStitchFilter : public EffectFilter {
    TN_OBJECT(CrossStitchFilter, EffectFilter);

public:
    static std::shared_ptr<CrossStitchFilter> create();

    // The size hook writes it on the GL queue.
    graphics::Size resolution() const { return resolution_.load(); }
    void setResolution(graphics::Size resolution);
    float stitchingSize() const { return stitchingSize_; }
    void setStitchingSize(float size);

    static const char* const kFragmentShader;

protected:
    CrossStitchFilter() = default;
    void lookUpUniforms() override;
    void applyDefaults() override;
    void setupFilterForSize(graphics::Size uprightInputSize) override;

private:
    std::atomic<graphics::Size> resolution_{graphics::Size{480, 640}};
    float stitchingSize_ = 6.0f;
    int widthUniform_ = -1;
    int heightUniform_ = -1;
    int stitchingSizeUniform_ = -1;
};
