#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"
#include "platform/media/FaceFeature.h"

namespace media {

// Finds upright faces in still pictures, with eyes and mouth from a 68-point landmark model.
// The model is read on the first search, once per process for all detectors that share its path.
// Searches may run on any thread; the shared model is loaded under a lock and searched under a
// lock of its own, since the detector keeps scratch space between calls.
class FaceDetector {
public:
    static constexpr const char* kDefaultModelPath = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";

    // $TWINKLENOOK_FACE_MODEL overrides the default model path.
    static std::shared_ptr<FaceDetector> create();
    static std::shared_ptr<FaceDetector> createWithModel(std::string modelPath);

    // Faces left to right (then bottom to top). The stored pixels are searched as they lie; the
    // image's orientation is not applied. With no model, no faces and an error.
    std::vector<FaceFeature> featuresInImage(const graphics::Image& image,
                                             foundation::ErrorPtr* error = nullptr) const;

    const std::string& modelPath() const { return modelPath_; }

private:
    explicit FaceDetector(std::string modelPath) : modelPath_(std::move(modelPath)) {}

    std::string modelPath_;
};

}  // namespace media
