#pragma once

#include <atomic>
#include <memory>

#include "platform/gpu/ShaderFilter.h"

namespace gpu {

// Adds `brightness` to each colour channel (−1 black, 0 the input, 1 white); alpha passes.
class BrightnessFilter : public ShaderFilter {
    TN_OBJECT(BrightnessFilter, ShaderFilter);

public:
    // Brightness 0.
    static std::shared_ptr<BrightnessFilter> create();

    float brightness() const { return brightness_.load(); }
    void setBrightness(float brightness);

    static const char* const kFragmentShader;

protected:
    BrightnessFilter() = default;

private:
    std::atomic<float> brightness_{0.0f};
};

}  // namespace gpu
