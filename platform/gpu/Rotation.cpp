/*
 * Maps points of the upright output into the input texture for each Rotation value, and builds
 * texture-coordinate arrays that pair with the clip-space quad. rotatedPoint is the one mapping.
 * textureCoordinatesForRegion runs the four strip-ordered corners of a region through it, and
 * textureCoordinatesForRotation applies that to the whole unit square.
 */
#include "platform/gpu/Rotation.h"

namespace gpu {

// These are the four cases with a quarter turn, where the upright frame's width is the input's
// height.
bool rotationSwapsWidthAndHeight(Rotation rotation) {
    switch (rotation) {
        case Rotation::RotateLeft:
        case Rotation::RotateRight:
        case Rotation::RotateRightFlipVertical:
        case Rotation::RotateRightFlipHorizontal:
            return true;
        default:
            return false;
    }
}

graphics::Point rotatedPoint(graphics::Point p, Rotation rotation) {
    // Example: with RotateRight the upright top-left corner (0,0) reads the input at (0,1), and
    // the top-right corner (1,0) reads it at (0,0).
    switch (rotation) {
        case Rotation::None:
            return p;
        case Rotation::RotateLeft:
            return {1 - p.y, p.x};
        case Rotation::RotateRight:
            return {p.y, 1 - p.x};
        case Rotation::FlipVertical:
            return {p.x, 1 - p.y};
        case Rotation::FlipHorizontal:
            return {1 - p.x, p.y};
        case Rotation::RotateRightFlipVertical:
            return {1 - p.y, 1 - p.x};
        case Rotation::RotateRightFlipHorizontal:
            return {p.y, p.x};
        case Rotation::Rotate180:
            return {1 - p.x, 1 - p.y};
    }
    // Only a raw value outside the enumerators gets here, and it is treated as no rotation.
    return p;
}

std::array<float, 8> textureCoordinatesForRegion(const graphics::Rect& region, Rotation rotation) {
    const float x0 = region.minX(), x1 = region.maxX(), y0 = region.minY(), y1 = region.maxY();
    // These are the corners in strip order with y down (top left, top right, bottom left, bottom
    // right), matching the order of fullFrameVertices.
    const graphics::Point corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    std::array<float, 8> out{};
    for (int i = 0; i < 4; ++i) {
        const auto q = rotatedPoint(corners[i], rotation);
        out[2 * i] = q.x;
        out[2 * i + 1] = q.y;
    }
    return out;
}

std::array<float, 8> textureCoordinatesForRotation(Rotation rotation) {
    return textureCoordinatesForRegion(graphics::Rect::make(0, 0, 1, 1), rotation);
}

const std::array<float, 8>& fullFrameVertices() {
    // Clip-space y = -1 is framebuffer row 0, which read-back returns first: the top row of the
    // picture stays first all the way through the pipeline.
    static const std::array<float, 8> vertices = {-1, -1, 1, -1, -1, 1, 1, 1};
    return vertices;
}

}  // namespace gpu
