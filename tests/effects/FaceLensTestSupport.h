#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/LSLens.h"
#include "platform/graphics/ImageFile.h"
#include "platform/media/FaceDetector.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/effects/PixelReference.h"

// What the face lens tests share: made-up faces for the hooks and the test photograph with the
// face the detector finds in it.
namespace effects::test {

// A face at (x, y) in picture pixels with the origin at the bottom left, eyes level, a mouth.
inline media::FaceFeature faceAt(float x, float y, float side) {
    media::FaceFeature face;
    face.bounds = {{x - side / 2, y - side / 2}, {side, side}};
    face.hasLeftEyePosition = face.hasRightEyePosition = face.hasMouthPosition = true;
    face.leftEyePosition = {x - side / 4, y + side / 8};
    face.rightEyePosition = {x + side / 4, y + side / 8};
    face.mouthPosition = {x, y - side / 4};
    return face;
}

// More faces than a lens has slots, in a 400 × 200 picture.
inline std::vector<media::FaceFeature> fiveFaces() {
    return {faceAt(50, 50, 40), faceAt(120, 60, 30), faceAt(200, 100, 60), faceAt(300, 150, 80),
            faceAt(350, 20, 20)};
}

// Mean difference per channel between `a` and `other(x, y)` over the 9 × 9 pixels of `a` about a
// point given in texture coordinates.
template <class Other>
double meanPatchDifference(const graphics::Image& a, graphics::Point at, const Other& other) {
    const int w = a.pixelWidth(), h = a.pixelHeight();
    const int cx = int(at.x * float(w)), cy = int(at.y * float(h));
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, cy - 4); y <= std::min(h - 1, cy + 4); ++y) {
        for (int x = std::max(0, cx - 4); x <= std::min(w - 1, cx + 4); ++x) {
            const auto p = gpu::test::pixelAt(a, x, y);
            const auto q = other(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            n += 3;
        }
    }
    return sum / n;
}

// Of two pictures about a point: near 0 where a warp left the picture alone.
inline double patchDifference(const graphics::Image& a, const graphics::Image& b, graphics::Point at) {
    return meanPatchDifference(a, at, [&](int x, int y) { return gpu::test::pixelAt(b, x, y); });
}

// The same against `b` sampled as the texture unit does at each pixel's centre moved by `shift`
// (texture coordinates, not necessarily whole pixels): near 0 where `a` shows `b` moved.
inline double shiftedDifference(const graphics::Image& a, const graphics::Image& b, graphics::Point at,
                                graphics::Point shift) {
    const int w = a.pixelWidth(), h = a.pixelHeight();
    return meanPatchDifference(
        a, at, [&](int x, int y) { return toRgba(sample(b, texel(x, w) + shift.x, texel(y, h) + shift.y)); });
}

// The test photograph and its one face, handed to a lens as the camera screen hands a library
// picture's faces over.
class FaceLensPhotoTest : public gpu::test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        picture_ = graphics::ImageFile::read(std::string(TN_TEST_DATA_DIR) + "/astronaut.png");
        ASSERT_TRUE(picture_);
        foundation::ErrorPtr error;
        faces_ = media::FaceDetector::create()->featuresInImage(*picture_, &error);
        ASSERT_EQ(faces_.size(), 1u) << (error ? error->localizedDescription() : "");
        input_ = picture_->convertedTo(graphics::PixelFormat::RGBA);
    }

    graphics::ImagePtr renderWithFaces(LSLens& lens) {
        lens.forcelyLoadLens();
        lens.setFlipSizeForRatio(true);
        lens.setInputSize(picture_->size(), 0);
        lens.facesDetected(faces_, 1);
        return renderThroughLens(lens, input_);
    }

    graphics::ImagePtr picture_, input_;
    std::vector<media::FaceFeature> faces_;
};

}  // namespace effects::test
