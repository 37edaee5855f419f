#pragma once

#include <memory>

#include "platform/gpu/ShaderFilter.h"

namespace gpu {

// Each colour channel c becomes 1 − c; alpha passes.
class ColorInvertFilter : public ShaderFilter {
    TN_OBJECT(ColorInvertFilter, ShaderFilter);

public:
    static std::shared_ptr<ColorInvertFilter> create();

    static const char* const kFragmentShader;

protected:
    ColorInvertFilter() = default;
};

}  // namespace gpu
