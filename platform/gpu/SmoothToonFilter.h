#pragma once

#include <atomic>
#include <memory>

#include "platform/gpu/FilterGroup.h"
#include "platform/gpu/ToonFilter.h"
#include "platform/gpu/TwoPassFilter.h"

namespace gpu {

// The toon look over a Gaussian blur, so that noise draws no outlines: a nine-tap separable blur
// whose taps lie `blurSize` pixels apart (0 leaves the picture as it is), then ToonFilter.
class SmoothToonFilter : public FilterGroup {
    TN_OBJECT(SmoothToonFilter, FilterGroup);

public:
    // Blur size 0.5, threshold 0.2, 10 levels.
    static std::shared_ptr<SmoothToonFilter> create();

    float blurSize() const { return blurSize_.load(); }
    void setBlurSize(float size);
    float threshold() const { return toon_->threshold(); }
    void setThreshold(float threshold) { toon_->setThreshold(threshold); }
    float quantizationLevels() const { return toon_->quantizationLevels(); }
    void setQuantizationLevels(float levels) { toon_->setQuantizationLevels(levels); }

    static const char* const kBlurFragmentShader;

protected:
    SmoothToonFilter() = default;

private:
    std::shared_ptr<TwoPassFilter> blur_;
    std::shared_ptr<ToonFilter> toon_;
    std::atomic<float> blurSize_{0.5f};
};

}  // namespace gpu
