#pragma once

#include <atomic>
#include <memory>

#include "platform/gpu/NeighbourhoodFilter.h"

namespace gpu {

// A cartoon look: each colour channel is cut to floor(c × levels + 0.5) / levels, and pixels
// where the Sobel magnitude of the luminance (weights 0.2125, 0.7154, 0.0721) reaches
// `threshold` are drawn black; alpha passes.
class ToonFilter : public NeighbourhoodFilter {
    TN_OBJECT(ToonFilter, NeighbourhoodFilter);

public:
    // Threshold 0.2, 10 levels.
    static std::shared_ptr<ToonFilter> create();

    float threshold() const { return threshold_.load(); }
    void setThreshold(float threshold);
    float quantizationLevels() const { return quantizationLevels_.load(); }
    void setQuantizationLevels(float levels);

    static const char* const kFragmentShader;

protected:
    ToonFilter() = default;

private:
    std::atomic<float> threshold_{0.2f};
    std::atomic<float> quantizationLevels_{10.0f};
};

}  // namespace gpu
