#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/gpu/ShaderFilter.h"

namespace gpu {

// A single-pass filter whose shader reads the 3 × 3 neighbourhood of each pixel. Its vertex stage
// hands the fragment shader, besides `textureCoordinate`, the varyings
//   neighbourTopLeft, neighbourTop, neighbourTopRight,
//   neighbourLeft, neighbourRight,
//   neighbourBottomLeft, neighbourBottom, neighbourBottomRight
// one texel apart as the picture is seen upright: the steps follow the input rotation, so "top"
// is the upright picture's top whichever way the frames are stored.
class NeighbourhoodFilter : public ShaderFilter {
    TN_OBJECT(NeighbourhoodFilter, ShaderFilter);

public:
    static std::shared_ptr<NeighbourhoodFilter> create(const std::string& fragmentShader,
                                                       foundation::ErrorPtr* error = nullptr);

    void setInputRotation(Rotation rotation, int textureIndex) override;

    // Needs the uniforms `texelRight` and `texelDown` (vec2): one upright pixel's step across and
    // down, in the coordinates of the texture sampled.
    static const char* const kVertexShader;
    // Those two steps for a texture shown upright at `uprightSize` after `rotation`.
    static std::pair<graphics::Point, graphics::Point> steps(graphics::Size uprightSize, Rotation rotation);

protected:
    NeighbourhoodFilter() = default;
    bool initWithFragmentShader(const std::string& fragmentShader, foundation::ErrorPtr* error);
    void setupFilterForSize(graphics::Size uprightInputSize) override;

private:
    void updateSteps();
};

}  // namespace gpu
