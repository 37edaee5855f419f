/*
 * Tests the face-feature lenses: a shared lifecycle suite is run over five lenses, and two tests
 * check how four of them use detected faces. The first feeds the five faces to each lens and
 * checks which slot fields facesDetected writes, first with multiple faces, then with one face,
 * then with an empty list, and finally what resetDefault restores. The photo test renders a
 * photograph with its detected face through each lens and compares small patches beside the eyes,
 * the mouth and a point far below the face with the input.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "effects/LSAlienLens.h"
#include "effects/LSBugEyeLens.h"
#include "effects/LSChipmunkLens.h"
#include "effects/LSFrogLens.h"
#include "tests/effects/EffectLensLifecycle.h"
#include "tests/effects/FaceLensTestSupport.h"

namespace {

using effects::test::EffectLensLifecycleTest;
using effects::test::patchDifference;
using graphics::Point;

const effects::test::LensCase kFaceFeatureLenses[] = {
    {"LSNormalLens", true, false, std::nullopt}, {"LSAlienLens", true, false, std::nullopt},
    {"LSBugEyeLens", true, false, std::nullopt}, {"LSChipmunkLens", true, false, std::nullopt},
    {"LSFrogLens", true, false, std::nullopt},
};
// lensCaseName turns each LensCase into its test's name.
INSTANTIATE_TEST_SUITE_P(FaceFeatureLenses, EffectLensLifecycleTest, ::testing::ValuesIn(kFaceFeatureLenses),
                         effects::test::lensCaseName);

Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
// Multiplies component by component, used to scale an offset by a size ratio.
Point operator*(Point a, Point b) {
    return {a.x * b.x, a.y * b.y};
}

class FaceFeatureLensTest : public gpu::test::GlTest {};

// Which face operations fill each lens's slots, and what resetDefault puts back.
TEST_F(FaceFeatureLensTest, FeatureLensesFillTheirSlotsAndReset) {
    const auto faces = effects::test::fiveFaces();
    // `filter` fetches the lens's effect filter when called, so it reads the filter in use at that
    // moment; `anchor` reads the slot's mouth or centre field, whichever the lens uses.
    struct Case {
        std::shared_ptr<LSLens> lens;
        std::function<FaceFeatureFilter&()> filter;
        std::function<Point(int)> anchor;  // the slot's anchor field
        bool anchorIsMouth;                // else the centre between the eyes, with the eyes' radius
        Point resetAnchor;
    };
    // The lenses live outside the cases so the lambdas, which capture them by reference, stay
    // valid throughout the loop.
    auto alien = LSAlienLens::create();
    auto bugEye = LSBugEyeLens::create();
    auto chipmunk = LSChipmunkLens::create();
    auto frog = LSFrogLens::create();
    const Case cases[] = {
        {alien,
         [&]() -> FaceFeatureFilter& { return *alien->effectFilter(); },
         [&](int k) { return alien->effectFilter()->mouth(k); },
         true,
         {0.5f, 0.7f}},
        {bugEye,
         [&]() -> FaceFeatureFilter& { return *bugEye->effectFilter(); },
         [&](int k) { return bugEye->effectFilter()->center(k); },
         false,
         {0.5f, 0.5f}},
        {chipmunk,
         [&]() -> FaceFeatureFilter& { return *chipmunk->effectFilter(); },
         [&](int k) { return chipmunk->effectFilter()->center(k); },
         false,
         {0.5f, 0.45f}},
        {frog,
         [&]() -> FaceFeatureFilter& { return *frog->effectFilter(); },
         [&](int k) { return frog->effectFilter()->mouth(k); },
         true,
         {0.5f, 0.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lens->className());
        LSLens& lens = *c.lens;
        // The lens is loaded before faces arrive, and given a 400 × 200 frame size.
        lens.forcelyLoadLens();
        lens.setInputSize({400, 200}, 0);
        // Faces of a picture on its side: the slots take their orientation.
        lens.facesDetected(faces, 6);
        FaceFeatureFilter& filter = c.filter();
        EXPECT_EQ(filter.orientation(), 6);
        EXPECT_EQ(filter.count(), 5);
        for (int k = 0; k < 4; ++k) {
            const auto& face = faces[k];
            // Mouth-anchored lenses take the face's radius, and eye-anchored ones the eyes'
            // radius.
            EXPECT_EQ(c.anchor(k), c.anchorIsMouth ? lens.mouthOfFace(face) : lens.centerOfEyes(face)) << k;
            EXPECT_EQ(filter.lefteye(k), lens.leftEyeOfFace(face)) << k;
            EXPECT_EQ(filter.righteye(k), lens.rightEyeOfFace(face)) << k;
            EXPECT_FLOAT_EQ(filter.radius(k),
                            c.anchorIsMouth ? lens.radiusOfFace(face) : lens.radiusOfEyes(face));
        }
        // Without multiple faces only slot 0 is filled.
        lens.setUseMultipleFaceDetection(false);
        // Slot 1 is recorded first, to show that a single-face update leaves it as it was.
        const auto slot1 = filter.lefteye(1);
        // faces[4] comes first, so slot 0 must take the first face in the list.
        lens.facesDetected({faces[4], faces[0]}, 8);
        EXPECT_EQ(filter.orientation(), 8);
        EXPECT_EQ(filter.count(), 1);
        EXPECT_EQ(filter.lefteye(0), lens.leftEyeOfFace(faces[4]));
        EXPECT_EQ(filter.lefteye(1), slot1);
        // No faces leave the filter as it was.
        lens.facesDetected({}, 3);
        EXPECT_EQ(filter.lefteye(0), lens.leftEyeOfFace(faces[4]));
        EXPECT_EQ(filter.orientation(), 8);

        // The default face stands upright, whatever the last faces' orientation.
        lens.resetDefault();
        EXPECT_EQ(filter.orientation(), 1);
        EXPECT_EQ(filter.count(), 1);
        EXPECT_EQ(c.anchor(0), c.resetAnchor);
        EXPECT_EQ(filter.lefteye0(), (Point{0.3f, 0.45f}));
        EXPECT_EQ(filter.righteye0(), (Point{0.7f, 0.45f}));
        EXPECT_FLOAT_EQ(filter.radius0(), 0.1f);
        // The lens passes the flip flag on to its filter.
        lens.setFlipSizeForRatio(true);
        EXPECT_TRUE(filter.flipSizeRatio());
    }
}

using FaceFeatureLensPhotoTest = effects::test::FaceLensPhotoTest;

TEST_F(FaceFeatureLensPhotoTest, ChangeTheEyesAndMouth) {
    // The flags say whether the lens must visibly change the eyes and the mouth.
    struct Case {
        std::function<std::shared_ptr<LSLens>()> make;
        bool eyes, mouth;
    };
    const Case cases[] = {
        {[] { return LSAlienLens::create(); }, true, true},
        {[] { return LSBugEyeLens::create(); }, true, false},
        {[] { return LSChipmunkLens::create(); }, true, true},
        {[] { return LSFrogLens::create(); }, true, true},
    };
    const auto& face = faces_[0];
    for (const Case& c : cases) {
        auto lens = c.make();
        SCOPED_TRACE(lens->className());
        auto out = renderWithFaces(*lens);
        ASSERT_TRUE(out);
        const Point left = lens->leftEyeOfFace(face), right = lens->rightEyeOfFace(face);
        const Point mouth = lens->mouthOfFace(face);
        // Just beside each feature, where a warp moves the most visible detail.
        const float step = 0.2f * lens->radiusOfFace(face);
        for (const Point eye : {left, right}) {
            const double moved = patchDifference(*out, *input_, eye + Point{step, step});
            if (c.eyes) {
                EXPECT_GT(moved, 5) << "eye";
            }
        }
        const double mouthMoved = patchDifference(*out, *input_, mouth + Point{step, 0});
        if (c.mouth) {
            EXPECT_GT(mouthMoved, 5) << "mouth";
        }
        // Far from the face only the frog moves anything.
        const Point far{0.5f, 0.85f};
        // The frog's stretches reach past the face, so the far point changes for it alone.
        if (lens->className() == "LSFrogLens") {
            // By the sum of the two stretches' offsets, turned for a library picture: (−0.1R, 0.3R)
            // in the size-ratio space.
            const float r = lens->radiusOfFace(face);
            const Point ratio = EffectFilter::sizeRatioForSize(picture_->size(), true);
            // For example, R = 0.2 gives (−0.02, 0.06) before the per-axis size ratio.
            const Point shift = Point{-0.1f * r, 0.3f * r} * ratio;
            EXPECT_GT(patchDifference(*out, *input_, far), 3);
            // The far patch differs from the input, yet matches the input moved by `shift`, so the
            // frog only moves it there.
            EXPECT_LT(effects::test::shiftedDifference(*out, *input_, far, shift), 1.0);
        } else {
            // The other lenses leave the far point all but untouched.
            EXPECT_LT(patchDifference(*out, *input_, far), 0.5);
        }
    }
}

}  // namespace
