#pragma once

#include <atomic>
#include <memory>

#include "platform/gpu/TwoPassFilter.h"

namespace gpu {

// A cheap separable Gaussian blur: nine taps (sigma about 2 texels) read with five fetches per
// pass, the outer pairs of taps merged into one linear-filtered fetch between them. The first pass
// blurs down, the second across; taps are `blurSize` texels apart. Edges clamp.
class FastBlurFilter : public TwoPassFilter {
    TN_OBJECT(FastBlurFilter, TwoPassFilter);

public:
    // Blur size 1.0; nullptr when a program does not build.
    static std::shared_ptr<FastBlurFilter> create();

    float blurSize() const { return blurSize_.load(); }
    void setBlurSize(float size);

    // The nine-tap kernel the five fetches add up to, from the centre outwards.
    static constexpr float kWeights[5] = {0.2270270270f, 0.1945945946f, 0.1216216216f, 0.0540540541f,
                                          0.0162162162f};

    static const char* const kVertexShader;
    static const char* const kFragmentShader;

protected:
    FastBlurFilter() = default;
    std::optional<AxisTaps> axisTaps(int pass) const override;

private:
    std::atomic<float> blurSize_{1.0f};
};

}  // namespace gpu
