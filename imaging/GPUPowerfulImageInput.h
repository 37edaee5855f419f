#pragma once

#include <vector>

#include "platform/media/FaceFeature.h"

// What a pipeline target adds to learn the orientation of its frames and the faces found in a
// still picture. The camera pushes the orientation to every target that adopts it, on the
// orientation service's queue; faces come on whatever thread searched the picture.
// The EXIF orientation of frames that stand upright, as every source's do while the device is held
// in portrait (gpu::CameraSource): what a lens and its filters assume until they are told.
inline constexpr int kUprightExifOrientation = 1;

class GPUPowerfulImageInput {
public:
    virtual ~GPUPowerfulImageInput() = default;
    // EXIF orientation 1-8 of the frames the target receives.
    virtual void setOrientation(int exifOrientation) = 0;
    // Faces found in a still picture, with the picture's EXIF orientation.
    virtual void facesDetected(const std::vector<media::FaceFeature>& faces, int exifOrientation) = 0;
};
