#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "effects/BlockheadFilter.h"
#include "effects/LSBlockheadLens.h"
#include "effects/LSDentHeadLens.h"
#include "effects/LSPopArtLens.h"
#include "effects/PopArtFilter.h"
#include "tests/effects/EffectLensLifecycle.h"
#include "tests/effects/FaceLensTestSupport.h"
#include "tests/effects/PixelReference.h"
#include "tests/effects/WarpTestSupport.h"

namespace {

using effects::test::EffectLensLifecycleTest;
using effects::test::Vec4;
using gpu::test::Rgba;
using graphics::Point;
using namespace effects::test::warp;

const effects::test::LensCase kLenses[] = {
    {"LSPopArtLens", false, true, std::nullopt},
    {"LSBlockheadLens", true, false, std::nullopt},
    {"LSDentHeadLens", true, false, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(PopArtAndHeadLenses, EffectLensLifecycleTest, ::testing::ValuesIn(kLenses),
                         effects::test::lensCaseName);

class PopArtAndHeadLensesTest : public gpu::test::GlTest {};

// --- pop art ---

// Block colours on both sides of the threshold, the greys 128 and 127 within 0.002 of it. Nearer
// than that the texture unit's conversion of 8-bit levels (about 1e-4 off on llvmpipe) decides.
const Rgba kBlocks[16] = {
    {0, 0, 0, 255},      {255, 255, 255, 255}, {128, 128, 128, 255}, {127, 127, 127, 255},
    {20, 160, 200, 255}, {200, 110, 30, 255},  {60, 140, 250, 255},  {255, 0, 0, 255},
    {0, 255, 0, 255},    {0, 0, 255, 255},     {255, 255, 0, 255},   {200, 30, 40, 255},
    {240, 200, 220, 90}, {30, 60, 90, 255},    {90, 200, 250, 255},  {255, 200, 0, 255},
};

// The quadrants' light and dark colours, in the order top left, bottom left, top right, bottom
// right (texture y grows downwards).
const Vec4 kLight[4] = {{1.000f, 0.965f, 0.522f, 1},
                        {0.608f, 0.827f, 0.682f, 1},
                        {0.824f, 0.886f, 0.537f, 1},
                        {0.184f, 0.784f, 0.910f, 1}};
const Vec4 kDark[4] = {{0.929f, 0.086f, 0.318f, 1},
                       {0.145f, 0.235f, 0.604f, 1},
                       {0.780f, 0.341f, 0.631f, 1},
                       {0.298f, 0.106f, 0.325f, 1}};

Vec4 popArt(const graphics::Image& in, int x, int y, int w, int h) {
    const auto s = effects::test::coordinateOf(x, y, w, h);
    float p[2] = {s[0], s[1]};
    for (float& c : p) {
        if (c > 0.5f) c -= 0.5f;
        c *= 2.0f;
    }
    const Vec4 c = effects::test::sample(in, p[0], p[1]);
    const float lightness = 0.2126f * c[0] + 0.7152f * c[1] + 0.072f * c[2];
    const int quadrant = (s[0] > 0.5f ? 2 : 0) + (s[1] > 0.5f ? 1 : 0);
    return lightness >= 0.5f ? kLight[quadrant] : kDark[quadrant];
}

// The input is made of 2 × 2 blocks and each quadrant samples it at half size, so every output
// pixel lands between the four pixels of one block and sees that block's colour exactly: no
// blending can push a colour across the threshold.
TEST_F(PopArtAndHeadLensesTest, EachQuadrantShowsTheWholePictureInItsTwoColours) {
    const int n = 8;
    const auto input = gpu::test::makeImage(n, n, [](int x, int y) { return kBlocks[(y / 2) * 4 + x / 2]; });
    auto filter = PopArtFilter::create();
    ASSERT_TRUE(filter);
    auto out = filter->newImageByFilteringImage(input);
    ASSERT_TRUE(out);
    gpu::test::expectImageNear(
        *out, n, n, [&](int x, int y) { return effects::test::toRgba(popArt(*input, x, y, n, n)); }, 1);
}

// On a 2 × 2 output the pixel centres are (0.25, 0.25) ... (0.75, 0.75), and every one of them
// samples the middle of the input, where its four pixels blend to grey 137: light, where the pixel
// nearest any of them alone would be black, white or dark grey 40.
TEST_F(PopArtAndHeadLensesTest, TheQuarterPointsSampleTheMiddle) {
    const Rgba pixels[4] = {{0, 0, 0, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {40, 40, 40, 255}};
    auto filter = PopArtFilter::create();
    ASSERT_TRUE(filter);
    auto out = filter->newImageByFilteringImage(
        gpu::test::makeImage(2, 2, [&](int x, int y) { return pixels[y * 2 + x]; }));
    ASSERT_TRUE(out);
    gpu::test::expectImageNear(
        *out, 2, 2, [](int x, int y) { return effects::test::toRgba(kLight[x * 2 + y]); }, 1);
}

// --- blockhead ---

// A 16 × 12 frame without the picture-mode flip: sizeRatio (m/h, m/w).
const Point kSizeRatio{16.0f / 12, 1};

struct Slot {
    Point centre;
    float radius;
};

// The offset d turned by an EXIF orientation, as the face filters' table has it.
Point orientedDelta(Point d, int orientation) {
    switch (orientation) {
        case 5:
            return {d.x, -d.y};
        case 8:
            return {-d.x, -d.y};
        case 7:
            return {-d.x, d.y};
        case 1:
            return {-d.y, d.x};
        case 4:
            return {-d.y, -d.x};
        case 3:
            return {d.y, -d.x};
        case 2:
            return {d.y, d.x};
        default:
            return d;
    }
}

// The blockhead warp as it is defined: an oval of half-axes (2R, 4R), swapped for orientations 1
// to 4, centred 0.75 R beside the face along its own axes, and the radial warp taken through the
// angle of the offset.
Point blockhead(Point s, const std::vector<Slot>& slots, int orientation) {
    size_t k = 0;
    for (size_t i = 1; i < slots.size(); ++i) {
        const auto d = [&](size_t j) { return std::hypot(s.x - slots[j].centre.x, s.y - slots[j].centre.y); };
        if (d(i) < d(k)) k = i;
    }
    const Point c = slots[k].centre;
    const float r = slots[k].radius;
    const bool sideways = orientation >= 1 && orientation <= 4;
    const Point v = sideways ? Point{4 * r, 2 * r} : Point{2 * r, 4 * r};
    const Point turned = orientedDelta({-0.75f * r, 0}, orientation);
    const Point a{(c.x - 0.5f) / kSizeRatio.x + turned.x, (c.y - 0.5f) / kSizeRatio.y + turned.y};
    const Point n{((s.x - 0.5f) / kSizeRatio.x - a.x) / v.x, ((s.y - 0.5f) / kSizeRatio.y - a.y) / v.y};
    const float length = std::hypot(n.x, n.y);
    Point warped = n;
    if (length > 0) {
        const float phi = std::atan2(n.y, n.x), radius = length * smoothstep(-0.7f, 1.0f, length);
        warped = {radius * std::cos(phi), radius * std::sin(phi)};
    }
    return {(a.x + warped.x * v.x) * kSizeRatio.x + 0.5f, (a.y + warped.y * v.y) * kSizeRatio.y + 0.5f};
}

struct BlockheadCase {
    std::string name;
    int orientation;
    std::vector<Slot> slots;
};

void PrintTo(const BlockheadCase& c, std::ostream* os) {
    *os << c.name;
}

class BlockheadWarpTest : public gpu::test::GlTest, public ::testing::WithParamInterface<BlockheadCase> {};

TEST_P(BlockheadWarpTest, SamplesWhereTheWarpSays) {
    const BlockheadCase& c = GetParam();
    auto filter = BlockheadFilter::create();
    ASSERT_TRUE(filter);
    // Set only where the case differs from the creation values, so those are tested too.
    if (c.orientation != 1) filter->setOrientation(c.orientation);
    if (c.slots.size() != 1) filter->setCount(int(c.slots.size()));
    for (size_t k = 0; k < c.slots.size(); ++k) {
        if (k == 0 && c.slots[0].centre == Point{0.5f, 0.4f} && c.slots[0].radius == 0.2f) continue;
        filter->setCenter(int(k), c.slots[k].centre);
        filter->setRadius(int(k), c.slots[k].radius);
    }
    auto out = filter->newImageByFilteringImage(ramp());
    ASSERT_TRUE(out);
    gpu::test::expectImageNear(*out, kW, kH, [&](int x, int y) {
        return rampAt(
            blockhead({effects::test::texel(x, kW), effects::test::texel(y, kH)}, c.slots, c.orientation));
    });
}

INSTANTIATE_TEST_SUITE_P(
    Filters, BlockheadWarpTest,
    ::testing::Values(BlockheadCase{"Default", 1, {{{0.5f, 0.4f}, 0.2f}}},
                      // Upright frames: the oval lies across and sits above the eyes.
                      BlockheadCase{"Upright", 1, {{{0.45f, 0.55f}, 0.12f}}},
                      BlockheadCase{"UpsideDownCamera", 8, {{{0.4f, 0.5f}, 0.1f}}},
                      BlockheadCase{"TurnedLeft", 3, {{{0.55f, 0.45f}, 0.1f}}},
                      // Slots wide enough that an error in the warp's curve or offset moves
                      // pixels far enough to show.
                      BlockheadCase{"WideTurned", 6, {{{0.6f, 0.5f}, 0.3f}}},
                      BlockheadCase{"WideUpright", 1, {{{0.5f, 0.6f}, 0.35f}}},
                      // The left half of the frame is nearer slot 0, the right half slot 1.
                      BlockheadCase{"TwoFaces", 1, {{{0.25f, 0.5f}, 0.08f}, {{0.75f, 0.5f}, 0.1f}}}),
    [](const ::testing::TestParamInfo<BlockheadCase>& info) { return info.param.name; });

// Slots 1 to 3 start empty: a count above one before any faces must not divide by their radius 0.
TEST_F(PopArtAndHeadLensesTest, EmptyBlockheadSlotsLeaveThePictureAlone) {
    auto filter = BlockheadFilter::create();
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->center1(), (Point{0, 0}));
    EXPECT_FLOAT_EQ(filter->radius3(), 0);
    filter->setCount(4);
    filter->setRadius0(0);
    auto out = filter->newImageByFilteringImage(ramp());
    ASSERT_TRUE(out);
    gpu::test::expectImageNear(*out, kW, kH, [](int x, int y) {
        return Rgba{16 * x + 8, 16 * y + 8, 90, 255};
    });
}

// --- the face lenses' hooks ---

using effects::test::faceAt;

TEST_F(PopArtAndHeadLensesTest, BlockheadFillsOneSlotPerFaceBesideTheEyes) {
    auto lens = LSBlockheadLens::create();
    lens->forcelyLoadLens();
    auto filter = lens->effectFilter();
    ASSERT_TRUE(filter);
    // The default face, upright like every source's frames.
    EXPECT_EQ(filter->orientation(), 1);
    EXPECT_EQ(filter->count(), 1);
    EXPECT_EQ(filter->center0(), (Point{0.5f, 0.4f}));
    EXPECT_FLOAT_EQ(filter->radius0(), 0.2f);

    lens->setInputSize({400, 200}, 0);
    const std::vector<media::FaceFeature> five{faceAt(50, 50, 40), faceAt(120, 60, 30), faceAt(200, 100, 60),
                                               faceAt(300, 150, 80), faceAt(350, 20, 20)};
    lens->facesDetected(five, 8);
    EXPECT_EQ(filter->orientation(), 8);
    EXPECT_EQ(filter->count(), 5);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(filter->center(k), lens->centerOfEyes(five[k])) << k;
        EXPECT_FLOAT_EQ(filter->radius(k), lens->radiusOfEyes(five[k])) << k;
    }
    // Without eyes, the face's own centre and radius.
    auto blind = five[2];
    blind.hasLeftEyePosition = false;
    lens->facesDetected({blind}, 1);
    EXPECT_EQ(filter->count(), 1);
    EXPECT_EQ(filter->center0(), lens->centerOfFace(blind));
    EXPECT_FLOAT_EQ(filter->radius0(), lens->radiusOfFace(blind));

    // Face detection switched off: back to the default face, upright.
    lens->setFaceDetectionEnabled(false);
    EXPECT_EQ(filter->orientation(), 1);
    EXPECT_EQ(filter->count(), 1);
    EXPECT_EQ(filter->center0(), (Point{0.5f, 0.4f}));
    EXPECT_FLOAT_EQ(filter->radius0(), 0.2f);
}

TEST_F(PopArtAndHeadLensesTest, DentHeadCoversTheHeadFromBetweenTheEyes) {
    auto lens = LSDentHeadLens::create();
    lens->forcelyLoadLens();
    auto filter = lens->effectFilter();
    ASSERT_TRUE(filter);
    // The dent filter's own creation values stand for the live camera.
    EXPECT_EQ(filter->center0(), (Point{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(filter->radius0(), 0.3f);
    EXPECT_EQ(filter->dentRatio(), (Point{1, 1}));
    EXPECT_EQ(filter->orientation(), 1);

    // On 400 × 200 the mean side is 300: a face 60 pixels wide has radius 0.1.
    lens->setInputSize({400, 200}, 0);
    const auto face = faceAt(100, 120, 60);
    ASSERT_FLOAT_EQ(lens->radiusOfFace(face), 0.1f);
    lens->facesDetected({face}, 1);
    EXPECT_FLOAT_EQ(filter->radius0(), 0.22f);
    EXPECT_EQ(filter->center0(), lens->centerOfEyes(face));
    EXPECT_EQ(filter->orientation(), 1);
    // Without both eyes, the face's centre.
    auto oneEyed = face;
    oneEyed.hasRightEyePosition = false;
    lens->facesDetected({oneEyed}, 1);
    EXPECT_EQ(filter->center0(), lens->centerOfFace(oneEyed));
    EXPECT_FLOAT_EQ(filter->radius0(), 0.22f);

    const std::vector<media::FaceFeature> five{faceAt(50, 50, 40), faceAt(120, 60, 30), faceAt(200, 100, 60),
                                               faceAt(300, 150, 80), faceAt(350, 20, 20)};
    // Faces of a picture on its side.
    lens->facesDetected(five, 6);
    EXPECT_EQ(filter->orientation(), 6);
    EXPECT_EQ(filter->count(), 5);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(filter->center(k), lens->centerOfEyes(five[k])) << k;
        EXPECT_FLOAT_EQ(filter->radius(k), 2.2f * lens->radiusOfFace(five[k])) << k;
    }

    // Reset keeps the orientation of the last faces and the slots above the second.
    lens->setFaceDetectionEnabled(false);
    EXPECT_EQ(filter->count(), 1);
    EXPECT_EQ(filter->orientation(), 6);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(filter->center(k), (Point{0.5f, 0.5f})) << k;
        EXPECT_FLOAT_EQ(filter->radius(k), 0.3f) << k;
    }
    EXPECT_EQ(filter->center2(), lens->centerOfEyes(five[2]));
    EXPECT_EQ(filter->dentRatio(), (Point{1, 1}));
}

TEST_F(PopArtAndHeadLensesTest, PopArtIgnoresFacesAndValues) {
    auto lens = LSPopArtLens::create();
    lens->forcelyLoadLens();
    lens->setInputSize({400, 200}, 0);
    lens->facesDetected({faceAt(100, 100, 50)}, 1);
    lens->resetDefault();
    lens->setFlipSizeForRatio(true);
    EXPECT_FALSE(lens->singleValueChangable());
    const auto input = gpu::test::makeImage(4, 4, [](int, int) { return Rgba{255, 255, 255, 255}; });
    auto out = effects::test::renderThroughLens(*lens, input);
    ASSERT_TRUE(out);
    gpu::test::expectImageNear(
        *out, 4, 4,
        [](int x, int y) { return effects::test::toRgba(kLight[(x >= 2 ? 2 : 0) + (y >= 2 ? 1 : 0)]); }, 1);
}

TEST_F(PopArtAndHeadLensesTest, CameraFramesTakeThePicturesSizeRatio) {
    const std::function<std::shared_ptr<LSLens>()> makers[] = {[] { return LSBlockheadLens::create(); },
                                                               [] { return LSDentHeadLens::create(); }};
    for (const auto& make : makers) effects::test::expectCameraFramesTakeThePicturesSizeRatio(make);
}

// --- on a photograph ---

using HeadLensesPhotoTest = effects::test::FaceLensPhotoTest;
using effects::test::patchDifference;

TEST_F(HeadLensesPhotoTest, TheHeadLensesSitOnTheDetectedFace) {
    const auto& input = input_;
    const auto& faces = faces_;
    const float w = float(input->pixelWidth()), h = float(input->pixelHeight());
    const Point pictureRatio = EffectFilter::sizeRatioForSize({w, h}, true);

    struct Case {
        std::function<std::shared_ptr<LSLens>()> make;
        // A point the warp moves once it sits on the face, and one it moves at its default place.
        std::function<Point(const LSLens&, const media::FaceFeature&)> onFace;
        Point atDefault;
    };
    const Case cases[] = {
        // Upright, the oval's centre lies 0.75 eye radii above the eyes.
        {[] { return LSBlockheadLens::create(); },
         [&](const LSLens& lens, const media::FaceFeature& f) {
             const Point c = lens.centerOfEyes(f);
             const float r = lens.radiusOfEyes(f);
             return Point{c.x + 0.6f * r, c.y - 0.75f * r * pictureRatio.y + 0.4f * r};
         },
         {0.4f, 0.5f}},
        // The dent pulls the head in towards the point between the eyes.
        {[] { return LSDentHeadLens::create(); },
         [&](const LSLens& lens, const media::FaceFeature& f) {
             const Point c = lens.centerOfEyes(f);
             const float r = lens.radiusOfFace(f);
             return Point{c.x + 0.5f * r, c.y + 0.4f * r};
         },
         {0.4f, 0.5f}},
    };
    for (const auto& c : cases) {
        auto withoutFaces = c.make();
        SCOPED_TRACE(withoutFaces->className());
        auto plain = effects::test::renderThroughLens(*withoutFaces, input);
        ASSERT_TRUE(plain);

        auto lens = c.make();
        auto warped = renderWithFaces(*lens);
        ASSERT_TRUE(warped);

        EXPECT_GT(patchDifference(*warped, *input, c.onFace(*lens, faces[0])), 5);
        EXPECT_GT(patchDifference(*plain, *input, c.atDefault), 5);
        // Far from the face nothing moves.
        for (const Point far : {Point{0.04f, 0.96f}, Point{0.96f, 0.96f}}) {
            EXPECT_LT(patchDifference(*warped, *input, far), 0.5) << far.x << "," << far.y;
        }
    }
}

}  // namespace
