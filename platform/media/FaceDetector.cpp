// The only file that sees dlib: its headers are heavy, and nothing else needs them.
#include "platform/media/FaceDetector.h"

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_processing/shape_predictor.h>
#include <dlib/image_transforms/interpolation.h>
#include <dlib/serialize.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/foundation/Log.h"

namespace media {

namespace {

constexpr const char* kDomain = "media.faces";
// Larger pictures are searched at a reduced size, since the search time grows with the pixel
// count; this size still finds the faces of a group photo taken by a phone.
constexpr int kLargestSearchSide = 2048;
// The detector sees faces from about 80 pixels; small pictures are searched at twice their size.
constexpr int kUpsampleBelowSide = 640;
// Weak detections are mostly patterned cloth and foliage; a face lens drawn there looks broken,
// while real faces score well above this.
constexpr double kDetectionThreshold = 0.25;

struct Model {
    std::mutex detectorMutex;  // the detector keeps scratch space between calls
    dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
    dlib::shape_predictor landmarks;
};

std::shared_ptr<Model> loadModel(const std::string& path, foundation::ErrorPtr* error) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Model>> loaded;
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(path); it != loaded.end()) return it->second;
    auto fail = [&](std::string text) -> std::shared_ptr<Model> {
        foundation::logError(kDomain, text);
        if (error) *error = foundation::makeError(kDomain, 1, std::move(text));
        return nullptr;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return fail("The face landmark model is missing: " + path + " (package libdlib-data).");
    auto model = std::make_shared<Model>();
    try {
        dlib::deserialize(path) >> model->landmarks;
    } catch (const std::exception& e) {
        return fail("The face landmark model cannot be read: " + path + ": " + e.what());
    }
    loaded.emplace(path, model);
    return model;
}

// Luma of the picture, averaged over step x step blocks.
dlib::array2d<unsigned char> grayImage(const graphics::Image& image, int step) {
    const bool bgr = image.format() == graphics::PixelFormat::BGRAPremultiplied ||
                     image.format() == graphics::PixelFormat::BGRX;
    const int r = bgr ? 2 : 0, b = bgr ? 0 : 2;
    const int w = image.pixelWidth() / step, h = image.pixelHeight() / step;
    dlib::array2d<unsigned char> gray(h, w);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned sum = 0;
            for (int dy = 0; dy < step; ++dy) {
                const uint8_t* p =
                    image.pixels() + size_t(y * step + dy) * image.bytesPerRow() + size_t(x) * step * 4;
                for (int dx = 0; dx < step; ++dx, p += 4) sum += 299u * p[r] + 587u * p[1] + 114u * p[b];
            }
            gray[y][x] = static_cast<unsigned char>(sum / (1000u * step * step));
        }
    }
    return gray;
}

graphics::Point average(const dlib::full_object_detection& shape, unsigned first, unsigned last) {
    double x = 0, y = 0;
    for (unsigned i = first; i <= last; ++i) x += shape.part(i).x(), y += shape.part(i).y();
    const double n = last - first + 1;
    return {float(x / n), float(y / n)};
}

}  // namespace

std::shared_ptr<FaceDetector> FaceDetector::create() {
    const char* env = std::getenv("TWINKLENOOK_FACE_MODEL");
    return createWithModel(env && *env ? env : kDefaultModelPath);
}

std::shared_ptr<FaceDetector> FaceDetector::createWithModel(std::string modelPath) {
    return std::shared_ptr<FaceDetector>(new FaceDetector(std::move(modelPath)));
}

std::vector<FaceFeature> FaceDetector::featuresInImage(const graphics::Image& image,
                                                       foundation::ErrorPtr* error) const {
    if (error) *error = nullptr;
    const auto model = loadModel(modelPath_, error);
    if (!model || image.pixelWidth() <= 0 || image.pixelHeight() <= 0 || !image.pixels()) return {};

    const int largest = std::max(image.pixelWidth(), image.pixelHeight());
    const int step = std::max(1, (largest + kLargestSearchSide - 1) / kLargestSearchSide);
    auto gray = grayImage(image, step);
    double scale = step;  // picture pixels per searched pixel
    if (largest < kUpsampleBelowSide) {
        dlib::pyramid_up(gray);
        scale = 0.5;
    }

    std::vector<dlib::rectangle> found;
    {
        std::lock_guard lock(model->detectorMutex);
        found = model->detector(gray, kDetectionThreshold);
    }

    const float height = float(image.pixelHeight());
    auto toPicture = [&](double x, double y) {
        return graphics::Point{float((x + 0.5) * scale - 0.5), height - float((y + 0.5) * scale - 0.5)};
    };
    std::vector<FaceFeature> faces;
    for (const auto& r : found) {
        const auto shape = model->landmarks(gray, r);
        FaceFeature face;
        const auto topLeft = toPicture(r.left(), r.top());
        const float w = float(r.width() * scale), h = float(r.height() * scale);
        face.bounds = graphics::Rect::make(topLeft.x, topLeft.y - h, w, h);
        if (shape.num_parts() == 68) {
            // Points 36-41 and 42-47 outline the two eyes, 48-67 the lips.
            auto a = average(shape, 36, 41), b = average(shape, 42, 47);
            if (a.x > b.x) std::swap(a, b);
            const auto m = average(shape, 48, 67);
            face.leftEyePosition = toPicture(a.x, a.y);
            face.rightEyePosition = toPicture(b.x, b.y);
            face.mouthPosition = toPicture(m.x, m.y);
            face.hasLeftEyePosition = face.hasRightEyePosition = face.hasMouthPosition = true;
        }
        faces.push_back(face);
    }
    std::sort(faces.begin(), faces.end(), [](const FaceFeature& a, const FaceFeature& b) {
        if (a.bounds.origin.x != b.bounds.origin.x) return a.bounds.origin.x < b.bounds.origin.x;
        return a.bounds.origin.y < b.bounds.origin.y;
    });
    return faces;
}

}  // namespace media
