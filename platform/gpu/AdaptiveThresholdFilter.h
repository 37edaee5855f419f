#pragma once

#include <atomic>
#include <memory>

#include "platform/gpu/TwoPassFilter.h"

namespace gpu {

// Black and white against the neighbourhood rather than a fixed level: a pixel is white where its
// luminance (weights 0.2125, 0.7154, 0.0721) is at least the local mean − 0.05, else black;
// alpha 1. The local mean is a box of 9 × 9 taps `blurSize` pixels apart (0 makes every pixel
// its own mean, so all white).
class AdaptiveThresholdFilter : public TwoPassFilter {
    TN_OBJECT(AdaptiveThresholdFilter, TwoPassFilter);

public:
    // Blur size 1.0.
    static std::shared_ptr<AdaptiveThresholdFilter> create();

    float blurSize() const { return blurSize_.load(); }
    void setBlurSize(float size);

    static const char* const kFirstFragmentShader;
    static const char* const kSecondFragmentShader;

protected:
    AdaptiveThresholdFilter() = default;

private:
    std::atomic<float> blurSize_{1.0f};
};

}  // namespace gpu
