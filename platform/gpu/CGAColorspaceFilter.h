#pragma once

#include <memory>

#include "platform/gpu/ShaderFilter.h"

namespace gpu {

// The four-colour palette of an old colour graphics adapter: the picture is sampled on a grid of
// 200 × 320 cells and each cell takes the nearest (RGBA distance) of black, white, cyan
// (85/255, 1, 1) and magenta (1, 85/255, 1), alpha 1; on equal distances black, then white, then
// cyan win.
class CGAColorspaceFilter : public ShaderFilter {
    TN_OBJECT(CGAColorspaceFilter, ShaderFilter);

public:
    static std::shared_ptr<CGAColorspaceFilter> create();

    static const char* const kFragmentShader;

protected:
    CGAColorspaceFilter() = default;
};

}  // namespace gpu
