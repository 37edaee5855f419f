#pragma once

#include <array>

namespace gpu {

// Whether a full-frame draw of `outputWidth` × `outputHeight` pixels, sampling an input of
// `inputWidth` × `inputHeight` texels at the quad's texture coordinates (strip order, as
// textureCoordinatesForRotation gives them), puts every pixel's centre on a texel's centre: the
// input region is as large as the output in texels, whole texels from the edge, turned or flipped
// only. Then a shader that reads there, or whole texels away, gets the same value whether the
// input is filtered or not.
bool mapsPixelsOntoTexels(const std::array<float, 8>& textureCoordinates, int inputWidth, int inputHeight,
                          int outputWidth, int outputHeight);

// Whether taps `step` apart land on whole texels (within a thousandth of one).
bool isWholeTexelStep(float step);

}  // namespace gpu
