#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/media/FaceFeature.h"

// Turns a face found in a still picture into shader parameters for the lens that picture feeds:
// points in texture coordinates of the input (origin top left, 0 to 1) and radii relative to the
// input's mean side. The detector reports pixels with the origin at the bottom left.
class LSFaceGeometry {
public:
    // The input's size in pixels, as the lens learnt it.
    explicit LSFaceGeometry(graphics::Size inputSize) : size_(inputSize) {}

    // From bottom-left to top-left origin in unit coordinates.
    static graphics::Point orientedPoint(graphics::Point p) { return {p.x, 1 - p.y}; }

    graphics::Point centerOfFace(const media::FaceFeature& face) const;
    // Midway between the eyes, or the face's centre unless both eyes were found.
    graphics::Point centerOfEyes(const media::FaceFeature& face) const;
    // Half the face's mean side over the input's mean side.
    float radiusOfFace(const media::FaceFeature& face) const;
    // Half the eyes' larger axis distance over the input's mean side, or the face's radius unless
    // both eyes were found.
    float radiusOfEyes(const media::FaceFeature& face) const;
    // These convert whatever position the detector reports, found or not.
    graphics::Point leftEyeOfFace(const media::FaceFeature& face) const;
    graphics::Point rightEyeOfFace(const media::FaceFeature& face) const;
    graphics::Point mouthOfFace(const media::FaceFeature& face) const;

private:
    graphics::Point unit(graphics::Point pixel) const {
        return orientedPoint({pixel.x / size_.width, pixel.y / size_.height});
    }
    float meanSide() const { return (size_.width + size_.height) / 2; }
    static bool hasBothEyes(const media::FaceFeature& face) {
        return face.hasLeftEyePosition && face.hasRightEyePosition;
    }

    graphics::Size size_;
};
