#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/LSBulgeLens.h"
#include "effects/LSDentEyeLens.h"
#include "effects/LSSqueezeLens.h"
#include "effects/LSStretchLens.h"
#include "effects/LSTwirlLens.h"
#include "platform/graphics/ImageFile.h"
#include "platform/media/FaceDetector.h"
#include "tests/effects/EffectTestSupport.h"

namespace {

graphics::ImagePtr portrait() {
    static const auto image = graphics::ImageFile::read(std::string(TN_TEST_DATA_DIR) + "/astronaut.png");
    return image;
}

// Mean difference per channel of two pictures over the 9 × 9 pixels about a point given in
// texture coordinates: near 0 where a warp left the picture alone.
double patchDifference(const graphics::Image& a, const graphics::Image& b, graphics::Point at) {
    const int w = a.pixelWidth(), h = a.pixelHeight();
    const int cx = int(at.x * float(w)), cy = int(at.y * float(h));
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, cy - 4); y <= std::min(h - 1, cy + 4); ++y) {
        for (int x = std::max(0, cx - 4); x <= std::min(w - 1, cx + 4); ++x) {
            const auto p = gpu::test::pixelAt(a, x, y), q = gpu::test::pixelAt(b, x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            n += 3;
        }
    }
    return sum / n;
}

struct FaceLensCase {
    std::function<std::shared_ptr<LSLens>()> make;
    // Where the warp sits on the face.
    std::function<graphics::Point(const LSLens&, const media::FaceFeature&)> anchor;
    // Whether the warp stops at some distance (the squeeze moves every pixel).
    bool hasOuterLimit;
    // A point inside the warp about the lens's default place.
    graphics::Point insideDefault;
};

class EffectFaceLensTest : public gpu::test::GlTest {};

TEST_F(EffectFaceLensTest, TheDetectedFaceMovesTheWarpOntoIt) {
    const auto picture = portrait();
    ASSERT_TRUE(picture);
    foundation::ErrorPtr error;
    const auto faces = media::FaceDetector::create()->featuresInImage(*picture, &error);
    ASSERT_EQ(faces.size(), 1u) << (error ? error->localizedDescription() : "");
    const auto input = picture->convertedTo(graphics::PixelFormat::RGBA);

    auto centreOfFace = [](const LSLens& lens, const media::FaceFeature& f) { return lens.centerOfFace(f); };
    auto centreOfEyes = [](const LSLens& lens, const media::FaceFeature& f) { return lens.centerOfEyes(f); };
    const FaceLensCase cases[] = {
        {[] { return LSBulgeLens::create(); }, centreOfFace, true, {0.6f, 0.6f}},
        {[] { return LSDentEyeLens::create(); }, centreOfEyes, true, {0.6f, 0.6f}},
        {[] { return LSStretchLens::create(); }, centreOfFace, true, {0.6f, 0.5f}},
        {[] { return LSTwirlLens::create(); }, centreOfFace, true, {0.55f, 0.55f}},
        {[] { return LSSqueezeLens::create(); }, centreOfEyes, false, {0.6f, 0.6f}},
    };
    for (const auto& c : cases) {
        auto withoutFaces = c.make();
        SCOPED_TRACE(withoutFaces->className());
        auto plain = effects::test::renderThroughLens(*withoutFaces, input);
        ASSERT_TRUE(plain);

        // As the camera screen hands a library picture's faces over.
        auto lens = c.make();
        lens->forcelyLoadLens();
        lens->setFlipSizeForRatio(true);
        lens->setInputSize(picture->size(), 0);
        lens->facesDetected(faces, 1);
        auto warped = effects::test::renderThroughLens(*lens, input);
        ASSERT_TRUE(warped);

        const auto anchor = c.anchor(*lens, faces[0]);
        const float radius = lens->radiusOfFace(faces[0]);
        const graphics::Point onFace{anchor.x + 0.3f * radius, anchor.y + 0.2f * radius};
        // The warp is on the face now...
        EXPECT_GT(patchDifference(*warped, *input, onFace), 5);
        // ...where without faces it sat on the lens's default place, which it has left unless it
        // reaches everywhere.
        EXPECT_GT(patchDifference(*plain, *input, c.insideDefault), 5);
        if (c.hasOuterLimit) EXPECT_LT(patchDifference(*warped, *input, c.insideDefault), 0.5);
    }
}

}  // namespace
