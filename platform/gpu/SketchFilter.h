#pragma once

#include <memory>

#include "platform/gpu/SobelEdgeDetectionFilter.h"

namespace gpu {

// Sobel edges drawn as dark lines on white: the grey level is 1 − length(h, v).
class SketchFilter : public SobelEdgeDetectionFilter {
    TN_OBJECT(SketchFilter, SobelEdgeDetectionFilter);

public:
    static std::shared_ptr<SketchFilter> create();

    static const char* const kSketchFragmentShader;

protected:
    SketchFilter() = default;
};

}  // namespace gpu
