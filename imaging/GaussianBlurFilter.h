#pragma once

#include <atomic>
#include <memory>

#include "platform/gpu/TwoPassFilter.h"

// A nine-tap separable blur: the first pass blurs across, the second down. Taps are `blurSize`
// times the pipeline's texel offsets apart; the first pass steps by one over the input's height.
class GaussianBlurFilter : public gpu::TwoPassFilter {
    TN_OBJECT(GaussianBlurFilter, gpu::TwoPassFilter);

public:
    // Empty sources take the blur's own; nullptr when a program does not build.
    static std::shared_ptr<GaussianBlurFilter> create(const std::string& firstVertexShader = {},
                                                      const std::string& firstFragmentShader = {},
                                                      const std::string& secondVertexShader = {},
                                                      const std::string& secondFragmentShader = {});

    float blurSize() const { return blurSize_.load(); }
    // Applied on the GL queue without waiting.
    void setBlurSize(float size);
    // Applied before it returns.
    void setBlurSizeSync(float size);

    static const char* const kVertexShader;
    static const char* const kFragmentShader;

protected:
    GaussianBlurFilter() = default;
    std::optional<gpu::AxisTaps> axisTaps(int pass) const override;

private:
    std::atomic<float> blurSize_{1.0f};
    bool ownShaders_ = true;
};
