/*
 * Checks the hooks each lens puts between the app and its effect filter: the slider value mapped
 * onto a filter parameter, the camera-side and picture-ratio hints, and face detections written
 * into the filter's slots. Most tests create lenses directly and call forcelyLoadLens so the
 * filter exists. They then call the hooks and read the filter's getters, or render through the
 * lens. Face cases set a 400 × 200 input size before sending faces. They compare slots with the
 * lens's own centerOfFace, centerOfEyes, radiusOfFace and radiusOfEyes results rather than with
 * fixed numbers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/LSBulgeLens.h"
#include "effects/LSCrossStitchLens.h"
#include "effects/LSDentEyeLens.h"
#include "effects/LSFisheyeLens.h"
#include "effects/LSHalftoneLens.h"
#include "effects/LSLightTunnelLens.h"
#include "effects/LSSqueezeLens.h"
#include "effects/LSStretchLens.h"
#include "effects/LSSwirlLens.h"
#include "effects/LSTwirlLens.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/effects/FaceLensTestSupport.h"

namespace {

using gpu::test::Rgba;

class EffectLensHooksTest : public gpu::test::GlTest {};

// What the slider's ends and middle set on each lens's filter.
TEST_F(EffectLensHooksTest, ValuesMapOntoTheirParameters) {
    struct Case {
        std::shared_ptr<LSLens> lens;
        std::function<float()> parameter;
        float atMinusOne, atZero, atOne;
    };
    auto halftone = LSHalftoneLens::create();
    auto stitch = LSCrossStitchLens::create();
    auto tunnel = LSLightTunnelLens::create();
    auto fisheye = LSFisheyeLens::create();
    auto swirl = LSSwirlLens::create();
    // Each row gives the parameter at slider −1, 0 and 1. The three are evenly spaced, for example
    // a stitch size of 3, 15 and 27, so each mapping is linear.
    const Case cases[] = {
        {halftone, [&] { return halftone->effectFilter()->blackness(); }, 0.5f, 1.0f, 1.5f},
        {stitch, [&] { return stitch->effectFilter()->stitchingSize(); }, 3, 15, 27},
        {tunnel, [&] { return tunnel->effectFilter()->radius(); }, 0, 0.2f, 0.4f},
        {fisheye, [&] { return fisheye->effectFilter()->value(); }, 0.7f, 1.7f, 2.7f},
        {swirl, [&] { return swirl->effectFilter()->angle(); }, -1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lens->className());
        // The lens is loaded first so that singleValueChanged reaches a filter.
        c.lens->forcelyLoadLens();
        const float want[] = {c.atMinusOne, c.atZero, c.atOne};
        for (int i = 0; i < 3; ++i) {
            // i − 1 steps the slider through −1, 0 and 1 in order.
            c.lens->singleValueChanged(float(i - 1));
            EXPECT_NEAR(c.parameter(), want[i], 1e-6f);
        }
    }
    // A value between the ends maps linearly: 0.5 lies halfway from 0.2 to 0.4, giving 0.3. The
    // lens reports the slider value back, not the radius.
    tunnel->singleValueChanged(0.5f);
    EXPECT_NEAR(tunnel->effectFilter()->radius(), 0.3f, 1e-6f);
    EXPECT_NEAR(tunnel->singleValue(), 0.5f, 1e-6f);
}

// At radius 0 every pixel lies outside the circle and takes the colour at its centre.
TEST_F(EffectLensHooksTest, LightTunnelWithoutRadiusFillsThePictureWithTheCentre) {
    auto lens = LSLightTunnelLens::create();
    lens->forcelyLoadLens();
    // Slider −1 sets the tunnel radius to 0, as the table above shows.
    lens->singleValueChanged(-1);
    // Odd sides put a pixel centre on the middle.
    const auto input = gpu::test::makeImage(15, 9, [](int x, int y) {
        // Pixel (7, 4) is the exact centre of a 15 × 9 image. It gets a colour no other pixel has,
        // so any pixel that shows it must have sampled the centre.
        return x == 7 && y == 4 ? Rgba{10, 200, 30, 255} : Rgba{x * 17, y * 25, 99, 255};
    });
    auto out = effects::test::renderThroughLens(*lens, input);
    ASSERT_TRUE(out);
    gpu::test::expectImageNear(
        *out, 15, 9,
        [](int, int) {
            return Rgba{10, 200, 30, 255};
        },
        1);
}

TEST_F(EffectLensHooksTest, SwirlTurnsTheOtherWayOnTheBackCamera) {
    auto lens = LSSwirlLens::create();
    // A fresh lens reads the slider at 0.25 and its filter's radius at 1.0.
    EXPECT_NEAR(lens->singleValue(), 0.25f, 1e-6f);
    EXPECT_FLOAT_EQ(lens->effectFilter()->radius(), 1.0f);
    lens->unloadLens();

    lens->setPreviewCameraPositionBack(true);  // loads the lens
    ASSERT_TRUE(lens->isLoaded());
    EXPECT_TRUE(lens->backCamera());
    lens->singleValueChanged(0.4f);
    // On the back camera the filter angle is the negated slider value. singleValue still reports
    // the unsigned 0.4.
    EXPECT_FLOAT_EQ(lens->effectFilter()->angle(), -0.4f);
    EXPECT_FLOAT_EQ(lens->singleValue(), 0.4f);
    // Repeating the back-camera hint does not negate the angle a second time.
    lens->setPreviewCameraPositionBack(true);
    EXPECT_FLOAT_EQ(lens->effectFilter()->angle(), -0.4f);
    lens->setPreviewCameraPositionBack(false);
    EXPECT_FLOAT_EQ(lens->effectFilter()->angle(), 0.4f);
    EXPECT_FLOAT_EQ(lens->singleValue(), 0.4f);

    // The camera side outlives the chain; the value does not.
    lens->setPreviewCameraPositionBack(true);
    lens->unloadLens();
    EXPECT_TRUE(lens->backCamera());
    lens->forcelyLoadLens();
    // After reloading, the slider is back at 0.25 and the remembered back camera still negates it.
    EXPECT_FLOAT_EQ(lens->effectFilter()->angle(), -0.25f);
    EXPECT_FLOAT_EQ(lens->singleValue(), 0.25f);
    lens->setFlipSizeForRatio(true);
    // The picture-ratio hint leaves the swirl's angle alone.
    EXPECT_FLOAT_EQ(lens->effectFilter()->angle(), -0.25f);
}

using effects::test::faceAt;

TEST_F(EffectLensHooksTest, SqueezeFollowsTheLastFaceOnly) {
    auto lens = LSSqueezeLens::create();
    lens->forcelyLoadLens();
    // Faces are sent only after the input size is set, matching the order the other face tests
    // use.
    lens->setInputSize({400, 200}, 0);
    const std::vector<media::FaceFeature> faces{faceAt(50, 50, 40), faceAt(200, 100, 60),
                                                faceAt(300, 150, 80)};
    lens->facesDetected(faces, 1);
    auto filter = lens->effectFilter();
    // From three faces the squeeze keeps a count of 1. Its slot 0 takes the last face's eye centre
    // and face radius, and slot 1 stays at (0, 0).
    EXPECT_EQ(filter->count(), 1);
    EXPECT_EQ(filter->center0(), lens->centerOfEyes(faces[2]));
    EXPECT_FLOAT_EQ(filter->radius0(), lens->radiusOfFace(faces[2]));
    EXPECT_EQ(filter->center1(), (graphics::Point{0, 0}));
    // resetDefault puts slot 0 back at the middle with a radius of 0.3.
    lens->resetDefault();
    EXPECT_EQ(filter->center0(), (graphics::Point{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(filter->radius0(), 0.3f);
}

// The four slot lenses: which face operations fill a slot, and how many slots fill.
TEST_F(EffectLensHooksTest, FaceLensesFillOneSlotPerFace) {
    const std::vector<media::FaceFeature> five{faceAt(50, 50, 40), faceAt(120, 60, 30), faceAt(200, 100, 60),
                                               faceAt(300, 150, 80), faceAt(350, 20, 20)};
    struct Case {
        std::shared_ptr<LSLens> lens;
        std::function<FaceSlotFilter&()> filter;
        bool centreOfEyes;
        bool twiceTheEyes;
    };
    auto bulge = LSBulgeLens::create();
    auto dent = LSDentEyeLens::create();
    auto stretch = LSStretchLens::create();
    auto twirl = LSTwirlLens::create();
    const Case cases[] = {
        {bulge, [&]() -> FaceSlotFilter& { return *bulge->effectFilter(); }, false, false},
        {dent, [&]() -> FaceSlotFilter& { return *dent->effectFilter(); }, true, false},
        {stretch, [&]() -> FaceSlotFilter& { return *stretch->effectFilter(); }, false, false},
        {twirl, [&]() -> FaceSlotFilter& { return *twirl->effectFilter(); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lens->className());
        auto& lens = *c.lens;
        lens.facesDetected(five, 1);  // not loaded: nothing happens
        EXPECT_FALSE(lens.isLoaded());
        lens.forcelyLoadLens();
        lens.setInputSize({400, 200}, 0);
        lens.facesDetected(five, 1);
        FaceSlotFilter& filter = c.filter();
        // The count reports all five faces, while only faces 0 to 3 are compared with slots below.
        EXPECT_EQ(filter.count(), 5);
        for (int k = 0; k < 4; ++k) {
            const auto& face = five[k];
            EXPECT_EQ(filter.center(k), c.centreOfEyes ? lens.centerOfEyes(face) : lens.centerOfFace(face))
                << k;
            // The twirl's slots take twice the eye radius. The other three lenses take the face
            // radius.
            EXPECT_FLOAT_EQ(filter.radius(k),
                            c.twiceTheEyes ? 2 * lens.radiusOfEyes(face) : lens.radiusOfFace(face));
        }
        // One face: the count drops, the other slots keep what they had.
        const auto slot2 = filter.center(2);
        lens.facesDetected({five[4]}, 1);
        EXPECT_EQ(filter.count(), 1);
        // Slot 2 keeps the centre from the five-face call even though the count fell to 1.
        EXPECT_EQ(filter.center(2), slot2);
        // Without multiple faces only the first is used.
        lens.setUseMultipleFaceDetection(false);
        lens.facesDetected(five, 1);
        EXPECT_EQ(filter.count(), 1);
        // Slot 1 still holds face 1 from the first fill, showing that slots past the count are
        // left as they were.
        EXPECT_EQ(filter.center(1),
                  (c.centreOfEyes ? lens.centerOfEyes(five[1]) : lens.centerOfFace(five[1])));
        // Face detection switched off resets the lens.
        lens.setFaceDetectionEnabled(false);
        EXPECT_EQ(filter.count(), 1);
        EXPECT_EQ(filter.center(0), (graphics::Point{0.5f, 0.5f}));
        EXPECT_FLOAT_EQ(filter.radius(0), 0.3f);
    }
    // A face whose eyes were not found: the twirl takes twice the face's radius.
    auto blind = five[0];
    blind.hasLeftEyePosition = blind.hasRightEyePosition = false;
    // Detection is switched back on because the loop above turned it off for every lens.
    twirl->setFaceDetectionEnabled(true);
    twirl->facesDetected({blind}, 1);
    // With both eye positions missing, the twirl falls back to twice the face radius instead of
    // twice the eye radius.
    EXPECT_FLOAT_EQ(twirl->effectFilter()->radius0(), 2 * twirl->radiusOfFace(blind));
}

TEST_F(EffectLensHooksTest, DentTakesTheFacesOrientation) {
    auto lens = LSDentEyeLens::create();
    lens->forcelyLoadLens();
    auto filter = lens->effectFilter();
    // The dent filter starts at orientation 1 with a dent ratio of (1, 0.76).
    EXPECT_EQ(filter->orientation(), 1);
    EXPECT_EQ(filter->dentRatio(), (graphics::Point{1.0f, 0.76f}));
    lens->setInputSize({400, 200}, 0);
    lens->facesDetected({faceAt(100, 100, 50)}, 8);
    // The second argument to facesDetected becomes the filter's orientation.
    EXPECT_EQ(filter->orientation(), 8);
    filter->setDentRatio({2, 2});
    // resetDefault restores both the orientation and the dent ratio, including a ratio written
    // straight onto the filter.
    lens->resetDefault();
    EXPECT_EQ(filter->orientation(), 1);
    EXPECT_EQ(filter->dentRatio(), (graphics::Point{1.0f, 0.76f}));
}

TEST_F(EffectLensHooksTest, CameraFramesTakeThePicturesSizeRatio) {
    const std::function<std::shared_ptr<LSLens>()> makers[] = {[] { return LSBulgeLens::create(); },
                                                               [] { return LSDentEyeLens::create(); },
                                                               [] { return LSStretchLens::create(); }};
    // Runs the shared camera-frame ratio check for each of the three lenses, each made fresh by
    // its maker.
    for (const auto& make : makers) effects::test::expectCameraFramesTakeThePicturesSizeRatio(make);
}

}  // namespace
