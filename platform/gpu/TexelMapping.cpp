#include "platform/gpu/TexelMapping.h"

#include <cmath>

namespace gpu {

namespace {

constexpr float kTolerance = 1e-3f;  // of a texel

bool near(float value, float target) {
    return std::fabs(value - target) < kTolerance;
}

bool whole(float value) {
    return near(value, std::round(value));
}

// One pixel's step in texels is one texel along one axis.
bool unitAxisStep(float x, float y) {
    return (near(std::fabs(x), 1) && near(y, 0)) || (near(x, 0) && near(std::fabs(y), 1));
}

}  // namespace

bool isWholeTexelStep(float step) {
    return whole(step);
}

bool mapsPixelsOntoTexels(const std::array<float, 8>& c, int inputWidth, int inputHeight, int outputWidth,
                          int outputHeight) {
    if (inputWidth <= 0 || inputHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return false;
    const float tw = float(inputWidth), th = float(inputHeight);
    // Corners in texels: top left, top right, bottom left of the output.
    const float x0 = c[0] * tw, y0 = c[1] * th;
    const float acrossX = (c[2] * tw - x0) / float(outputWidth),
                acrossY = (c[3] * th - y0) / float(outputWidth);
    const float downX = (c[4] * tw - x0) / float(outputHeight),
                downY = (c[5] * th - y0) / float(outputHeight);
    const bool perpendicular = near(acrossX * downX + acrossY * downY, 0);
    return whole(x0) && whole(y0) && unitAxisStep(acrossX, acrossY) && unitAxisStep(downX, downY) &&
           perpendicular;
}

}  // namespace gpu
