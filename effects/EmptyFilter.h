#pragma once

#include <memory>

#include "platform/gpu/ShaderFilter.h"

// Passes the picture through unchanged: a stage that holds a place in a chain.
class EmptyFilter : public gpu::ShaderFilter {
    TN_OBJECT(EmptyFilter, gpu::ShaderFilter);

public:
    // nullptr when the program does not build.
    static std::shared_ptr<EmptyFilter> create();

    static const char* const kFragmentShader;

protected:
    EmptyFilter() = default;
};
