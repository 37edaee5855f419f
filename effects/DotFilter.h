#pragma once

#include <atomic>
#include <memory>

#include "effects/EffectFilter.h"

// Round dots in the colour of their cell's centre, on black. Cells are
// `fractionalWidthOfAPixel` of the picture wide and as many pixels high; a dot's diameter is
// `dotScaling` of the cell. `flip` takes the aspect ratio the other way up, from the next input
// size on.
//
// Threads: the setters belong to the main thread; the pipeline's set-input-size call, on the GL
// queue, writes `aspectRatio` from `flip`, so both are atomic.
class DotFilter : public EffectFilter {
    TN_OBJECT(DotFilter, EffectFilter);

public:
    // nullptr when the program does not build.
    static std::shared_ptr<DotFilter> create();

    float fractionalWidthOfAPixel() const { return fractionalWidthOfAPixel_; }
    void setFractionalWidthOfAPixel(float width);
    float dotScaling() const { return dotScaling_; }
    void setDotScaling(float scaling);
    float aspectRatio() const { return aspectRatio_.load(); }
    void setAspectRatio(float ratio);
    bool flip() const { return flip_.load(); }
    // Only stored: it takes effect at the next input size.
    void setFlip(bool flip) { flip_.store(flip); }

    // Records the size, then sets `aspectRatio` to height / width with `flip`, else width / height.
    void setInputSize(graphics::Size size, int textureIndex) override;

    static const char* const kFragmentShader;

protected:
    DotFilter() = default;
    void lookUpUniforms() override;
    void applyDefaults() override;

private:
    float fractionalWidthOfAPixel_ = 0.05f;
    float dotScaling_ = 0.9f;
    std::atomic<float> aspectRatio_{0.75f};
    std::atomic<bool> flip_{false};
    int fractionalWidthOfAPixelUniform_ = -1;
    int dotScalingUniform_ = -1;
    int aspectRatioUniform_ = -1;
};
