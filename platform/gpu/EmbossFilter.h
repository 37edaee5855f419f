#pragma once

#include <atomic>
#include <memory>

#include "platform/gpu/NeighbourhoodFilter.h"

namespace gpu {

// A relief lit from the top left: the colour through the 3 × 3 kernel whose rows are
// (−2i, −i, 0), (−i, 1, i), (0, i, 2i) for the intensity i; alpha passes.
class EmbossFilter : public NeighbourhoodFilter {
    TN_OBJECT(EmbossFilter, NeighbourhoodFilter);

public:
    // Intensity 1.0.
    static std::shared_ptr<EmbossFilter> create();

    float intensity() const { return intensity_.load(); }
    void setIntensity(float intensity);

    static const char* const kFragmentShader;

protected:
    EmbossFilter() = default;

private:
    std::atomic<float> intensity_{1.0f};
};

}  // namespace gpu
