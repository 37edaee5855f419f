/*
 * Maps a face reported by the detector from bottom-left pixel coordinates to unit texture
 * coordinates with a top-left origin, and its sizes to radii over the input's mean side. The eye
 * methods fall back to the face's bounds when an eye is missing.
 */
#include "imaging/LSFaceGeometry.h"

#include <algorithm>
#include <cmath>

graphics::Point LSFaceGeometry::centerOfFace(const media::FaceFeature& face) const {
    const auto& b = face.bounds;
    // With an input of 200x100 and bounds at (50, 20) sized 40x40, the centre (70, 40) becomes
    // (0.35, 0.4) and then (0.35, 0.6) once y is flipped.
    return unit({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2});
}

graphics::Point LSFaceGeometry::centerOfEyes(const media::FaceFeature& face) const {
    if (!hasBothEyes(face)) return centerOfFace(face);
    const auto& l = face.leftEyePosition;
    const auto& r = face.rightEyePosition;
    return unit({(l.x + r.x) / 2, (l.y + r.y) / 2});
}

float LSFaceGeometry::radiusOfFace(const media::FaceFeature& face) const {
    // With a 40x60 face in a 200x100 input, (40 + 60) / 4 = 25 pixels over a mean side of 150
    // gives about 0.167.
    return ((face.bounds.size.width + face.bounds.size.height) / 4) / meanSide();
}

float LSFaceGeometry::radiusOfEyes(const media::FaceFeature& face) const {
    if (!hasBothEyes(face)) return radiusOfFace(face);
    const auto& l = face.leftEyePosition;
    const auto& r = face.rightEyePosition;
    // Eyes at (60, 50) and (100, 54) give max(40, 4) / 2 = 20 pixels, which is about 0.133 over a
    // mean side of 150.
    return (std::max(std::fabs(l.x - r.x), std::fabs(l.y - r.y)) / 2) / meanSide();
}

graphics::Point LSFaceGeometry::leftEyeOfFace(const media::FaceFeature& face) const {
    return unit(face.leftEyePosition);
}

graphics::Point LSFaceGeometry::rightEyeOfFace(const media::FaceFeature& face) const {
    return unit(face.rightEyePosition);
}

graphics::Point LSFaceGeometry::mouthOfFace(const media::FaceFeature& face) const {
    return unit(face.mouthPosition);
}
