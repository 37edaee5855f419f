#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/LSBulgeLens.h"
#include "effects/LSDentEyeLens.h"
#include "effects/LSSqueezeLens.h"
#include "effects/LSStretchLens.h"
#include "effects/LSTwirlLens.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/effects/FaceLensTestSupport.h"

namespace {

struct FaceLensCase {
    std::function<std::shared_ptr<LSLens>()> make;
    // Where the warp sits on the face.
    std::function<graphics::Point(const LSLens&, const media::FaceFeature&)> anchor;
    // Whether the warp stops at some distance (the squeeze moves every pixel).
    bool hasOuterLimit;
    // A point inside the warp about the lens's default place.
    graphics::Point insideDefault;
};

using EffectFaceLensTest = effects::test::FaceLensPhotoTest;
using effects::test::patchDifference;

TEST_F(EffectFaceLensTest, TheDetectedFaceMovesTheWarpOntoIt) {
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
        auto plain = effects::test::renderThroughLens(*withoutFaces, input_);
        ASSERT_TRUE(plain);

        auto lens = c.make();
        auto warped = renderWithFaces(*lens);
        ASSERT_TRUE(warped);

        const auto anchor = c.anchor(*lens, faces_[0]);
        const float radius = lens->radiusOfFace(faces_[0]);
        const graphics::Point onFace{anchor.x + 0.3f * radius, anchor.y + 0.2f * radius};
        // The warp is on the face now...
        EXPECT_GT(patchDifference(*warped, *input_, onFace), 5);
        // ...where without faces it sat on the lens's default place, which it has left unless it
        // reaches everywhere.
        EXPECT_GT(patchDifference(*plain, *input_, c.insideDefault), 5);
        if (c.hasOuterLimit) {
            EXPECT_LT(patchDifference(*warped, *input_, c.insideDefault), 0.5);
        }
    }
}

}  // namespace
