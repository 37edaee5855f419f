#pragma once

#include <atomic>
#include <memory>

#include "platform/gpu/ShaderFilter.h"

namespace gpu {

// A pen drawing in up to four sets of diagonal lines on white: the darker the pixel (luminance
// weights 0.2125, 0.7154, 0.0721), the more sets cross it. With x, y the texture coordinates,
// a pixel is black where its luminance is below 1.0 and mod(x + y, spacing) ≤ lineWidth, below
// 0.75 and mod(x − y, spacing) ≤ lineWidth, below 0.5 and mod(x + y − spacing / 2, spacing) ≤
// lineWidth, or below 0.3 and mod(x − y − spacing / 2, spacing) ≤ lineWidth; alpha 1.
// (Not the effect library's colour hatching, which works in window pixels.)
class CrosshatchFilter : public ShaderFilter {
    TN_OBJECT(CrosshatchFilter, ShaderFilter);

public:
    // Spacing 0.03, line width 0.003.
    static std::shared_ptr<CrosshatchFilter> create();

    float spacing() const { return spacing_.load(); }
    // Raised to one pixel of the input's width (1/2048 while the width is unknown): closer lines
    // would only alias.
    void setSpacing(float spacing);
    float lineWidth() const { return lineWidth_.load(); }
    void setLineWidth(float width);

    static const char* const kFragmentShader;

protected:
    CrosshatchFilter() = default;

private:
    std::atomic<float> spacing_{0.03f};
    std::atomic<float> lineWidth_{0.003f};
};

}  // namespace gpu
