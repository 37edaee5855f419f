#pragma once

#include <array>

#include "platform/graphics/Geometry.h"

namespace gpu {

// How a source's frames must be turned to stand upright; the raw values are the ones callers
// store and compare (0 = none).
enum class Rotation {
    None = 0,
    RotateLeft = 1,
    RotateRight = 2,
    FlipVertical = 3,
    FlipHorizontal = 4,
    RotateRightFlipVertical = 5,
    RotateRightFlipHorizontal = 6,
    Rotate180 = 7,
};

bool rotationSwapsWidthAndHeight(Rotation rotation);

// Where a point of the upright output (0-1 on both axes, y down) lies in the input texture.
graphics::Point rotatedPoint(graphics::Point upright, Rotation rotation);

// Texture coordinates for the four corners of the full-frame quad, in strip order: top left,
// top right, bottom left, bottom right of the upright output.
std::array<float, 8> textureCoordinatesForRotation(Rotation rotation);

// The same for a sub-rectangle of the upright output (normalised), as a crop uses.
std::array<float, 8> textureCoordinatesForRegion(const graphics::Rect& region, Rotation rotation);

// The four corners of the full-frame quad in clip space, in the same order.
const std::array<float, 8>& fullFrameVertices();

}  // namespace gpu
