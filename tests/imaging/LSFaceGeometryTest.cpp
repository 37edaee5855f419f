#include <gtest/gtest.h>

#include "imaging/LSLens.h"

namespace {

media::FaceFeature faceWithBounds(float x, float y, float w, float h) {
    media::FaceFeature face;
    face.bounds = graphics::Rect::make(x, y, w, h);
    return face;
}

void expectPoint(graphics::Point actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, 1e-6f);
    EXPECT_NEAR(actual.y, y, 1e-6f);
}

// The lens learns the picture's size the way a source tells it, then answers the face's numbers.
class LSFaceGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { lens->setInputSize({400, 800}, 0); }
    std::shared_ptr<LSLens> lens = LSLens::create();
};

TEST_F(LSFaceGeometryTest, FaceCentreAndRadiusInTextureUnitsWithTheOriginTurnedToTheTop) {
    const auto face = faceWithBounds(100, 200, 50, 60);
    expectPoint(lens->centerOfFace(face), 0.3125f, 0.7125f);
    EXPECT_NEAR(lens->radiusOfFace(face), 27.5f / 600, 1e-7f);
    expectPoint(LSLens::orientedPoint({0.25f, 0}), 0.25f, 1);
}

TEST_F(LSFaceGeometryTest, EyesNeedBothFoundElseTheFaceStandsIn) {
    auto face = faceWithBounds(100, 200, 50, 60);
    face.leftEyePosition = {100, 300};
    face.rightEyePosition = {160, 290};

    struct Case {
        const char* what;
        bool left, right;
    };
    for (const auto& c :
         {Case{"left only", true, false}, Case{"right only", false, true}, Case{"none", false, false}}) {
        SCOPED_TRACE(c.what);
        face.hasLeftEyePosition = c.left;
        face.hasRightEyePosition = c.right;
        EXPECT_EQ(lens->centerOfEyes(face), lens->centerOfFace(face));
        EXPECT_EQ(lens->radiusOfEyes(face), lens->radiusOfFace(face));
    }

    face.hasLeftEyePosition = face.hasRightEyePosition = true;
    // Half the larger of the horizontal (60) and vertical (10) distances over the mean side.
    EXPECT_NEAR(lens->radiusOfEyes(face), 30.0f / 600, 1e-7f);
    expectPoint(lens->centerOfEyes(face), 130.0f / 400, 1 - 295.0f / 800);
}

TEST_F(LSFaceGeometryTest, FeaturePointsConvertWhatTheDetectorReportsFoundOrNot) {
    auto face = faceWithBounds(0, 0, 10, 10);
    face.leftEyePosition = {100, 600};
    face.rightEyePosition = {300, 600};
    face.mouthPosition = {200, 400};
    // None of them marked as found.
    expectPoint(lens->leftEyeOfFace(face), 0.25f, 0.25f);
    expectPoint(lens->rightEyeOfFace(face), 0.75f, 0.25f);
    expectPoint(lens->mouthOfFace(face), 0.5f, 0.5f);
}

TEST_F(LSFaceGeometryTest, ARectangularInputScalesEachAxisByItsOwnSide) {
    // The same face in a landscape input lands elsewhere: x over the width, y over the height.
    lens->setInputSize({800, 400}, 0);
    const auto face = faceWithBounds(100, 200, 50, 60);
    expectPoint(lens->centerOfFace(face), 125.0f / 800, 1 - 230.0f / 400);
    EXPECT_NEAR(lens->radiusOfFace(face), 27.5f / 600, 1e-7f);
}

}  // namespace
