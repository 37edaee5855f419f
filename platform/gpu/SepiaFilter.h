#pragma once

#include <atomic>
#include <memory>

#include "platform/gpu/ShaderFilter.h"

namespace gpu {

// Sepia toning: the colour through the usual sepia matrix, mixed with the input colour by
// `intensity` (1 full sepia, 0 the input); alpha passes.
class SepiaFilter : public ShaderFilter {
    TN_OBJECT(SepiaFilter, ShaderFilter);

public:
    // Intensity 1.0.
    static std::shared_ptr<SepiaFilter> create();

    float intensity() const { return intensity_.load(); }
    void setIntensity(float intensity);

    static const char* const kFragmentShader;

protected:
    SepiaFilter() = default;

private:
    std::atomic<float> intensity_{1.0f};
};

}  // namespace gpu
