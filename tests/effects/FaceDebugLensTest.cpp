#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "effects/EffectShaderFunctions.h"
#include "effects/FaceDetectFilter.h"
#include "effects/LSNormalLens.h"
#include "tests/effects/FaceLensTestSupport.h"

namespace {

using gpu::test::Rgba;
using graphics::Point;

Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}

class FaceDebugLensTest : public gpu::test::GlTest {};

// A 200 × 200 grey picture (size ratio 1, so normalised space is texture space moved by 0.5).
const int kSide = 200;
graphics::ImagePtr grey() {
    return gpu::test::makeImage(kSide, kSide, [](int, int) { return Rgba{100, 100, 100, 255}; });
}
Rgba colourAt(const graphics::Image& image, Point p) {
    return gpu::test::pixelAt(image, std::clamp(int(p.x * kSide), 0, kSide - 1),
                              std::clamp(int(p.y * kSide), 0, kSide - 1));
}
void expectColour(const graphics::Image& image, Point p, Rgba want, const char* what) {
    const Rgba got = colourAt(image, p);
    EXPECT_TRUE(std::abs(got.r - want.r) <= 2 && std::abs(got.g - want.g) <= 2 &&
                std::abs(got.b - want.b) <= 2)
        << what << " at (" << p.x << ", " << p.y << ") is " << got.r << "," << got.g << "," << got.b;
}
const Rgba kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kWhite{255, 255, 255},
    kGrey{100, 100, 100}, kPaleGreen{179, 255, 179}, kPaleBlue{179, 179, 255};

void setFace(FaceDetectFilter& f, int k, Point centre, float radius, Point l, Point e, Point m) {
    f.setCenterFace(k, centre);
    f.setRadiusFace(k, radius);
    f.setLeftEye(k, l);
    f.setRightEye(k, e);
    f.setMouth(k, m);
}

TEST_F(FaceDebugLensTest, DebugFilterDrawsTheDefaultFaceAndTheTextureMarks) {
    auto filter = FaceDetectFilter::create();
    ASSERT_TRUE(filter);
    auto out = filter->newImageByFilteringImage(grey());
    ASSERT_TRUE(out);
    expectColour(*out, {0.95f, 0.5f}, kRed, "right band");
    expectColour(*out, {0.5f, 0.95f}, kYellow, "bottom band");
    expectColour(*out, {0.95f, 0.95f}, kRed, "corner of both bands");
    expectColour(*out, {0.05f, 0.05f}, kWhite, "top left square");
    expectColour(*out, {0.05f, 0.5f}, kGrey, "left edge");
    expectColour(*out, {0.5f, 0.3f}, kRed, "ring");
    expectColour(*out, {0.3f, 0.5f}, kRed, "ring");
    expectColour(*out, {0.5f, 0.5f}, kGrey, "inside the ring");
    expectColour(*out, {0.4f, 0.4f}, kGreen, "left eye");
    expectColour(*out, {0.6f, 0.4f}, kBlue, "right eye");
    expectColour(*out, {0.5f, 0.6f}, kYellow, "mouth");
    // Upright frames (orientation 1), the camera's as a library picture's: the pale discs sit at
    // (E_l.x + 0.025, E_l.y + 0.075) and (E_r.x − 0.025, E_r.y + 0.075), below the eyes.
    expectColour(*out, {0.425f, 0.475f}, kPaleGreen, "left disc");
    expectColour(*out, {0.575f, 0.475f}, kPaleBlue, "right disc");
    out.reset();

    // Orientation 6, frames on their side: the discs are set off by (0.075, ∓0.025).
    filter->setOrientation(6);
    out = filter->newImageByFilteringImage(grey());
    expectColour(*out, {0.475f, 0.375f}, kPaleGreen, "left disc");
    expectColour(*out, {0.675f, 0.425f}, kPaleBlue, "right disc");
    expectColour(*out, {0.425f, 0.475f}, kGrey, "where the left disc was");
    out.reset();

    // Count 0: only the texture marks.
    filter->setCount(0);
    out = filter->newImageByFilteringImage(grey());
    for (Point p : {Point{0.5f, 0.3f}, Point{0.4f, 0.4f}, Point{0.6f, 0.4f}, Point{0.5f, 0.6f}}) {
        expectColour(*out, p, kGrey, "no face");
    }
    expectColour(*out, {0.95f, 0.5f}, kRed, "right band");
    expectColour(*out, {0.05f, 0.05f}, kWhite, "top left square");
}

TEST_F(FaceDebugLensTest, DebugFilterDrawsEachSlotAtItsOwnFace) {
    auto filter = FaceDetectFilter::create();
    ASSERT_TRUE(filter);
    filter->setCount(4);
    // Slot 0 with its eyes in the right band, where the band wins.
    setFace(*filter, 0, {0.3f, 0.3f}, 0.1f, {0.95f, 0.2f}, {0.2f, 0.2f}, {0.45f, 0.4f});
    // Slot 1's ring overlaps slot 0's; its mouth dot is its own.
    setFace(*filter, 1, {0.45f, 0.3f}, 0.1f, {0.5f, 0.7f}, {0.6f, 0.7f}, {0.7f, 0.8f});
    setFace(*filter, 2, {0.3f, 0.7f}, 0.05f, {0.25f, 0.65f}, {0.35f, 0.65f}, {0.3f, 0.75f});
    // Slot 3 only differs in its right eye.
    setFace(*filter, 3, {0.3f, 0.7f}, 0.05f, {0.25f, 0.65f}, {0.8f, 0.5f}, {0.3f, 0.75f});
    auto out = filter->newImageByFilteringImage(grey());
    ASSERT_TRUE(out);
    expectColour(*out, {0.95f, 0.2f}, kRed, "slot 0's left eye under the band");
    expectColour(*out, {0.2f, 0.2f}, kBlue, "slot 0's right eye");
    expectColour(*out, {0.7f, 0.8f}, kYellow, "slot 1's mouth");
    expectColour(*out, {0.8f, 0.5f}, kBlue, "slot 3's right eye");
    expectColour(*out, {0.35f, 0.65f}, kBlue, "slot 2's right eye");
    // Where slot 1's ring crosses slot 0's mouth dot, slot 0 decides.
    expectColour(*out, {0.35f, 0.3f}, kRed, "slot 1's ring");
    expectColour(*out, {0.45f, 0.4f}, kYellow, "slot 0's mouth on slot 1's ring");
    out.reset();

    // With one face in use the others vanish.
    filter->setCount(1);
    out = filter->newImageByFilteringImage(grey());
    expectColour(*out, {0.7f, 0.8f}, kGrey, "slot 1's mouth");
    expectColour(*out, {0.8f, 0.5f}, kGrey, "slot 3's right eye");
    expectColour(*out, {0.2f, 0.2f}, kBlue, "slot 0's right eye");
}

// A caller's shader finds the same uniforms: this one shows the left eye and the count.
TEST_F(FaceDebugLensTest, DebugFilterTakesAShaderOfTheCaller) {
    const std::string shader = std::string(effect_shaders::kPrologue) + effect_shaders::kSizeRatioFunctions +
                               effect_shaders::kOrientationFunctions + R"(
uniform int count;
uniform highp vec2 leftEye;
uniform highp vec2 leftEye3;
void main() {
    gl_FragColor = vec4(leftEye.x, leftEye3.y, float(count) / 4.0, 1.0);
}
)";
    auto filter = FaceDetectFilter::createWithFragmentShaderFromString(shader);
    ASSERT_TRUE(filter);
    filter->setLeftEye3({0, 0.6f});
    filter->setCount(2);
    auto out = filter->newImageByFilteringImage(grey());
    ASSERT_TRUE(out);
    expectColour(*out, {0.5f, 0.5f}, Rgba{102, 153, 128}, "uniforms as colour");
    EXPECT_FALSE(FaceDetectFilter::createWithFragmentShaderFromString("void main() { undefined(); }"));
}

TEST_F(FaceDebugLensTest, DebugLensFillsItsSlotsAndClearsWithoutFaces) {
    const auto faces = effects::test::fiveFaces();
    auto lens = LSNormalLens::create();
    lens->facesDetected(faces, 1);  // not loaded: nothing happens
    lens->forcelyLoadLens();
    auto filter = lens->effectFilter();
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->count(), 1);
    EXPECT_EQ(filter->orientation(), 1);
    EXPECT_EQ(filter->centerFace(), (Point{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(filter->radiusFace(), 0.2f);
    EXPECT_EQ(filter->leftEye(), (Point{0.4f, 0.4f}));
    EXPECT_EQ(filter->rightEye(), (Point{0.6f, 0.4f}));
    EXPECT_EQ(filter->mouth(), (Point{0.5f, 0.6f}));
    EXPECT_EQ(filter->centerFace1(), (Point{0, 0}));

    lens->setInputSize({400, 200}, 0);
    // Faces of a picture on its side: the filter takes their orientation.
    lens->facesDetected(faces, 6);
    EXPECT_EQ(filter->orientation(), 6);
    EXPECT_EQ(filter->count(), 5);
    for (int k = 0; k < 4; ++k) {
        const auto& face = faces[k];
        EXPECT_EQ(filter->centerFace(k), lens->centerOfFace(face)) << k;
        EXPECT_FLOAT_EQ(filter->radiusFace(k), lens->radiusOfFace(face)) << k;
        EXPECT_EQ(filter->leftEye(k), lens->leftEyeOfFace(face)) << k;
        EXPECT_EQ(filter->rightEye(k), lens->rightEyeOfFace(face)) << k;
        EXPECT_EQ(filter->mouth(k), lens->mouthOfFace(face)) << k;
    }
    lens->setUseMultipleFaceDetection(false);
    lens->facesDetected({faces[0], faces[1], faces[2], faces[3]}, 1);
    EXPECT_EQ(filter->count(), 1);
    EXPECT_EQ(filter->orientation(), 1);
    // No faces clear the slots, and the orientation is still the picture's.
    lens->facesDetected({}, 8);
    EXPECT_EQ(filter->count(), 0);
    EXPECT_EQ(filter->orientation(), 8);
    lens->setUseMultipleFaceDetection(true);
    lens->facesDetected(faces, 3);
    EXPECT_EQ(filter->count(), 5);
    // Reset draws no face and leaves the orientation of the last faces.
    lens->resetDefault();
    EXPECT_EQ(filter->count(), 0);
    EXPECT_EQ(filter->orientation(), 3);
}

using FaceDebugLensPhotoTest = effects::test::FaceLensPhotoTest;

TEST_F(FaceDebugLensPhotoTest, DrawsAtTheDetectedFace) {
    auto lens = LSNormalLens::create();
    auto out = renderWithFaces(*lens);
    ASSERT_TRUE(out);
    const auto& face = faces_[0];
    ASSERT_TRUE(face.hasLeftEyePosition && face.hasRightEyePosition && face.hasMouthPosition);
    const int w = out->pixelWidth(), h = out->pixelHeight();
    auto colour = [&](Point p) { return gpu::test::pixelAt(*out, int(p.x * float(w)), int(p.y * float(h))); };
    auto expectAt = [&](Point p, Rgba want, const char* what) {
        const Rgba got = colour(p);
        EXPECT_TRUE(std::abs(got.r - want.r) <= 2 && std::abs(got.g - want.g) <= 2 &&
                    std::abs(got.b - want.b) <= 2)
            << what << " at (" << p.x << ", " << p.y << ") is " << got.r << "," << got.g << "," << got.b;
    };
    expectAt(lens->leftEyeOfFace(face), kGreen, "left eye");
    expectAt(lens->rightEyeOfFace(face), kBlue, "right eye");
    expectAt(lens->mouthOfFace(face), kYellow, "mouth");
    // The ring, straight above and beside the face's centre in the size-ratio space.
    const Point ratio = EffectFilter::sizeRatioForSize(picture_->size(), true);
    const Point centre = lens->centerOfFace(face);
    const float radius = lens->radiusOfFace(face);
    expectAt(centre - Point{0, radius * ratio.y}, kRed, "ring above");
    expectAt(centre + Point{radius * ratio.x, 0}, kRed, "ring beside");
    // Inside the ring away from the marks, the photograph itself.
    const Point cheek = centre + Point{-0.5f * radius * ratio.x, 0.2f * radius * ratio.y};
    EXPECT_LT(effects::test::patchDifference(*out, *input_, cheek), 1.0);
}

}  // namespace
