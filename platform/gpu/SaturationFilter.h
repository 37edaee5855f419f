#pragma once

#include <atomic>
#include <memory>

#include "platform/gpu/ShaderFilter.h"

namespace gpu {

// mix(luminance grey, colour, saturation) with the luminance weights 0.2125, 0.7154, 0.0721:
// 0 is grey, 1 the input, 2 twice as saturated; alpha passes.
class SaturationFilter : public ShaderFilter {
    TN_OBJECT(SaturationFilter, ShaderFilter);

public:
    // Saturation 1.0.
    static std::shared_ptr<SaturationFilter> create();

    float saturation() const { return saturation_.load(); }
    void setSaturation(float saturation);

    static const char* const kFragmentShader;

protected:
    SaturationFilter() = default;

private:
    std::atomic<float> saturation_{1.0f};
};

}  // namespace gpu
