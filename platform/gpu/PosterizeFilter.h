#pragma once

#include <atomic>
#include <memory>

#include "platform/gpu/ShaderFilter.h"

namespace gpu {

// Each channel, alpha included, becomes floor(c × levels + 0.5) / levels.
class PosterizeFilter : public ShaderFilter {
    TN_OBJECT(PosterizeFilter, ShaderFilter);

public:
    // 10 levels.
    static std::shared_ptr<PosterizeFilter> create();

    unsigned colorLevels() const { return colorLevels_.load(); }
    // 0 is taken as 1: the shader divides by the number of levels.
    void setColorLevels(unsigned levels);

    static const char* const kFragmentShader;

protected:
    PosterizeFilter() = default;

private:
    std::atomic<unsigned> colorLevels_{10};
};

}  // namespace gpu
