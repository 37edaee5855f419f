#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "effects/EffectFilter.h"

// Shows each cell of the picture in the colour at the cell's centre. A cell is
// `fractionalWidthOfAPixel` of the picture wide and as many pixels high; `flip` swaps the sides
// the aspect ratio applies to, for pictures that reach the filter turned on their side.
//
// Threads: the setters belong to the main thread; the pipeline's set-input-size call, on the GL
// queue, writes `aspectRatio`, which is therefore atomic.
class PixellateFilter : public EffectFilter {
    TN_OBJECT(PixellateFilter, EffectFilter);

public:
    // With this filter's own shader. nullptr when the program does not build.
    static std::shared_ptr<PixellateFilter> create();
    // With another whole fragment shader that reads the same uniforms.
    static std::shared_ptr<PixellateFilter> createWithFragmentShader(const std::string& fragmentShader);

    float fractionalWidthOfAPixel() const { return fractionalWidthOfAPixel_; }
    // Raised to one pixel of the recorded input width (1/2048 while the width is unknown).
    void setFractionalWidthOfAPixel(float width);
    float aspectRatio() const { return aspectRatio_.load(); }
    void setAspectRatio(float ratio);
    bool flip() const { return flip_; }
    void setFlip(bool flip);

    // Records the size, then sets `aspectRatio` to its width / height.
    void setInputSize(graphics::Size size, int textureIndex) override;

    static const char* const kFragmentShader;

protected:
    PixellateFilter() = default;
    void lookUpUniforms() override;
    void applyDefaults() override;

private:
    float fractionalWidthOfAPixel_ = 0.05f;
    std::atomic<float> aspectRatio_{0.75f};
    bool flip_ = false;
    int fractionalWidthOfAPixelUniform_ = -1;
    int aspectRatioUniform_ = -1;
    int flipUniform_ = -1;
};
