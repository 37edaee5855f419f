#pragma once

#include <memory>
#include <string>

#include "platform/gpu/TwoPassFilter.h"

namespace gpu {

// Edges as grey levels: a first pass turns the picture into its luminance (weights 0.2125,
// 0.7154, 0.0721; grey, alpha 1), an edge pass then takes the Sobel gradients h and v of each
// pixel's 3 × 3 neighbourhood and writes length(h, v), alpha 1.
//
// The edge pass may be given another fragment shader. It sees the luminance picture upright on
// `inputImageTexture` and the nine texels of each neighbourhood through the varyings of
// NeighbourhoodFilter (textureCoordinate, neighbourTopLeft ... neighbourBottomRight); its own
// uniforms are set on secondProgram().
class SobelEdgeDetectionFilter : public TwoPassFilter {
    TN_OBJECT(SobelEdgeDetectionFilter, TwoPassFilter);

public:
    // An empty edge shader takes the standard one; nullptr when a program does not build.
    static std::shared_ptr<SobelEdgeDetectionFilter> create(const std::string& edgeFragmentShader = {},
                                                            foundation::ErrorPtr* error = nullptr);

    void forceProcessingAtSize(graphics::Size size) override;

    static const char* const kLuminanceFragmentShader;
    static const char* const kEdgeFragmentShader;

protected:
    SobelEdgeDetectionFilter() = default;
    bool initWithEdgeShader(const std::string& edgeFragmentShader, foundation::ErrorPtr* error);
    void setupFilterForSize(graphics::Size uprightInputSize) override;

private:
    void updateEdgeSteps();
};

}  // namespace gpu
