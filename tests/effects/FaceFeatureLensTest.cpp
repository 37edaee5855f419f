#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "effects/AlienFilter.h"
#include "effects/BugEyeFilter.h"
#include "effects/ChipmunkFilter.h"
#include "effects/EffectShaderFunctions.h"
#include "effects/FaceDetectFilter.h"
#include "effects/FrogFilter.h"
#include "effects/LSAlienLens.h"
#include "effects/LSBugEyeLens.h"
#include "effects/LSChipmunkLens.h"
#include "effects/LSFrogLens.h"
#include "effects/LSNormalLens.h"
#include "platform/graphics/ImageFile.h"
#include "platform/media/FaceDetector.h"
#include "tests/effects/EffectLensLifecycle.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/effects/PixelReference.h"

namespace {

using effects::test::EffectLensLifecycleTest;
using effects::test::texel;
using gpu::test::Rgba;
using graphics::Point;

const effects::test::LensCase kFaceFeatureLenses[] = {
    {"LSNormalLens", true, false, std::nullopt}, {"LSAlienLens", true, false, std::nullopt},
    {"LSBugEyeLens", true, false, std::nullopt}, {"LSChipmunkLens", true, false, std::nullopt},
    {"LSFrogLens", true, false, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(FaceFeatureLenses, EffectLensLifecycleTest, ::testing::ValuesIn(kFaceFeatureLenses),
                         effects::test::lensCaseName);

Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
Point operator*(Point a, float k) {
    return {a.x * k, a.y * k};
}
Point operator*(Point a, Point b) {
    return {a.x * b.x, a.y * b.y};
}
Point operator/(Point a, Point b) {
    return {a.x / b.x, a.y / b.y};
}
float length(Point a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
float distance(Point a, Point b) {
    return length(a - b);
}
float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// ---- CPU references of the feature warps -------------------------------------------------------

// A picture whose red and green grow by 16 levels a pixel: linear sampling gives back the sampled
// position exactly (clamped at the edges), so each output pixel says where the warp looked.
const int kW = 16, kH = 12;
graphics::ImagePtr ramp() {
    return gpu::test::makeImage(kW, kH, [](int x, int y) { return Rgba{16 * x + 8, 16 * y + 8, 90, 255}; });
}
Rgba rampAt(Point p) {
    const auto level = [](float u, int n) {
        return int(std::lround(std::clamp(16.0f * float(n) * u, 8.0f, 16.0f * float(n) - 8.0f)));
    };
    return {level(p.x, kW), level(p.y, kH), 90, 255};
}

// No flip on a 16 × 12 frame: (m/h, m/w).
const Point kSizeRatio{16.0f / 12, 1};
Point normalize(Point p) {
    return (p - Point{0.5f, 0.5f}) / kSizeRatio;
}
Point denormalize(Point p) {
    return p * kSizeRatio + Point{0.5f, 0.5f};
}

// The warps as defined, through the angle and back, so the shaders' angle-free forms are checked
// against them.
Point radial(Point n, const std::function<float(float)>& newRadius) {
    const float r = length(n);
    if (r == 0) return n;
    const float phi = std::atan2(n.y, n.x);
    const float rr = newRadius(r);
    return {rr * std::cos(phi), rr * std::sin(phi)};
}

// The orientation functions for the two orientations the lenses meet: 6 (camera), 1 (pictures).
Point orientedMultiply(Point m, int orientation) {
    return orientation == 1 ? Point{m.y, m.x} : m;
}
Point orientedDelta(Point p, Point d, int orientation) {
    return orientation == 1 ? p + Point{-d.y, d.x} : p + d;
}

struct Face {
    Point lefteye, righteye, mouth;
    float radius;
};

Point alien(Point s, const Face& f, int orientation) {
    Point q = s / kSizeRatio;
    const Point m = f.mouth / kSizeRatio, l = f.lefteye / kSizeRatio, e = f.righteye / kSizeRatio;
    const float reach = 1.3f * f.radius;
    if (distance(q, m) < reach) {
        const Point n = radial((q - m) * (1 / reach), [](float r) {
            const float k = std::pow(r, 0.7f);
            return 2 * k - k * smoothstep(-0.5f, 1.0f, k);
        });
        q = m + n * reach;
    }
    const Point x = distance(q, l) < distance(q, e) ? l : e;
    const Point v = orientedMultiply({0.56f * f.radius, 0.4f * f.radius}, orientation);
    const Point n =
        radial((q - x) / v, [](float r) { return r * std::pow(smoothstep(-0.1f, 1.0f, r), 0.4f); });
    return (x + n * v) * kSizeRatio;
}

Point bugEye(Point s, const Face& f, int orientation) {
    Point a = normalize(s);
    const Point v = orientedMultiply({2 * f.radius, 1.5f * f.radius}, orientation);
    const auto w = [](float r) { return r * std::pow(smoothstep(-0.5f, 1.0f, r), 0.8f); };
    for (const Point eye : {normalize(f.lefteye), normalize(f.righteye)})
        a = eye + radial((a - eye) / v, w) * v;
    return denormalize(a);
}

Point chipmunk(Point s, const Face& f, int orientation) {
    Point a = normalize(s);
    const float d = 2 * f.radius;
    const Point cheeks[] = {
        orientedDelta(normalize(f.lefteye), {1.25f * f.radius, 0.3f * f.radius}, orientation),
        orientedDelta(normalize(f.righteye), {1.25f * f.radius, -0.3f * f.radius}, orientation)};
    const auto w = [](float r) { return r * std::pow(smoothstep(-0.5f, 1.0f, r), 1.3f); };
    for (const Point c : cheeks) a = c + radial((a - c) * (1 / d), w) * d;
    return denormalize(a);
}

Point frog(Point s, const Face& f, int orientation) {
    Point a = normalize(s);
    const Point v = orientedMultiply({0.5f, 1.0f}, orientation) * f.radius;
    const Point m = normalize(f.mouth), c = (normalize(f.lefteye) + normalize(f.righteye)) * 0.5f;
    const auto w = [](float r) { return r * smoothstep(-0.5f, 1.0f, r); };
    a = m + radial(orientedDelta(a - m, {0.3f * f.radius, 0}, orientation) / v, w) * v;
    a = c + radial(orientedDelta(a - c, {0, 0.1f * f.radius}, orientation) / v, w) * v;
    return denormalize(a);
}

struct FeatureWarpCase {
    std::string name;
    std::function<std::shared_ptr<FaceFeatureFilter>()> make;
    std::function<Point(Point)> warp;
};

void PrintTo(const FeatureWarpCase& c, std::ostream* os) {
    *os << c.name;
}

class FaceFeatureWarpTest : public gpu::test::GlTest,
                            public ::testing::WithParamInterface<FeatureWarpCase> {};

TEST_P(FaceFeatureWarpTest, SamplesWhereTheFormulaSays) {
    auto filter = GetParam().make();
    ASSERT_TRUE(filter);
    auto out = filter->newImageByFilteringImage(ramp());
    ASSERT_TRUE(out);
    gpu::test::expectImageNear(*out, kW, kH, [&](int x, int y) {
        return rampAt(GetParam().warp({texel(x, kW), texel(y, kH)}));
    });
}

// A face large enough on the 16 × 12 ramp that the warps move pixels by many levels.
const Face kBigFace{{0.3f, 0.4f}, {0.7f, 0.4f}, {0.5f, 0.75f}, 0.3f};
const Face kDefaultFace{{0.3f, 0.45f}, {0.7f, 0.45f}, {0.5f, 0.7f}, 0.1f};

template <class F>
std::function<std::shared_ptr<FaceFeatureFilter>()> made(const Face& face, int orientation,
                                                         std::function<void(F&)> more = nullptr) {
    return [=]() -> std::shared_ptr<FaceFeatureFilter> {
        auto filter = F::create();
        if (!filter) return nullptr;
        filter->setOrientation(orientation);
        filter->setLefteye0(face.lefteye);
        filter->setRighteye0(face.righteye);
        filter->setRadius0(face.radius);
        if constexpr (requires { filter->setMouth0(face.mouth); }) filter->setMouth0(face.mouth);
        if (more) more(*filter);
        return filter;
    };
}

template <class F>
std::function<std::shared_ptr<FaceFeatureFilter>()> fresh() {
    return [] { return std::shared_ptr<FaceFeatureFilter>(F::create()); };
}

INSTANTIATE_TEST_SUITE_P(
    Filters, FaceFeatureWarpTest,
    ::testing::Values(
        // Fresh filters draw at the default face, in camera orientation.
        FeatureWarpCase{"AlienDefault", fresh<AlienFilter>(),
                        [](Point s) { return alien(s, kDefaultFace, 6); }},
        FeatureWarpCase{"BugEyeDefault", fresh<BugEyeFilter>(),
                        [](Point s) { return bugEye(s, kDefaultFace, 6); }},
        FeatureWarpCase{"ChipmunkDefault", fresh<ChipmunkFilter>(),
                        [](Point s) { return chipmunk(s, kDefaultFace, 6); }},
        FeatureWarpCase{"FrogDefault", fresh<FrogFilter>(), [](Point s) { return frog(s, kDefaultFace, 6); }},
        FeatureWarpCase{"AlienBig", made<AlienFilter>(kBigFace, 6),
                        [](Point s) { return alien(s, kBigFace, 6); }},
        FeatureWarpCase{"AlienSideways", made<AlienFilter>(kBigFace, 1),
                        [](Point s) { return alien(s, kBigFace, 1); }},
        FeatureWarpCase{"BugEyeBig", made<BugEyeFilter>(kBigFace, 6),
                        [](Point s) { return bugEye(s, kBigFace, 6); }},
        FeatureWarpCase{"BugEyeSideways", made<BugEyeFilter>(kBigFace, 1),
                        [](Point s) { return bugEye(s, kBigFace, 1); }},
        FeatureWarpCase{"ChipmunkBig", made<ChipmunkFilter>(kBigFace, 6),
                        [](Point s) { return chipmunk(s, kBigFace, 6); }},
        FeatureWarpCase{"ChipmunkSideways", made<ChipmunkFilter>(kBigFace, 1),
                        [](Point s) { return chipmunk(s, kBigFace, 1); }},
        FeatureWarpCase{"FrogBig", made<FrogFilter>(kBigFace, 6),
                        [](Point s) { return frog(s, kBigFace, 6); }},
        FeatureWarpCase{"FrogSideways", made<FrogFilter>(kBigFace, 1),
                        [](Point s) { return frog(s, kBigFace, 1); }},
        // Two faces: the left half is nearer slot 0's anchor, the right half slot 1's, whose zero
        // radius leaves it alone.
        FeatureWarpCase{
            "AlienPicksBySlotMouth",
            made<AlienFilter>({{0.15f, 0.35f}, {0.35f, 0.35f}, {0.25f, 0.7f}, 0.2f}, 6,
                              [](AlienFilter& f) {
                                  f.setCount(2);
                                  f.setMouth1({0.75f, 0.7f});
                                  f.setLefteye1({0.25f, 0.35f});
                              }),
            [](Point s) {
                return s.x < 0.5f ? alien(s, {{0.15f, 0.35f}, {0.35f, 0.35f}, {0.25f, 0.7f}, 0.2f}, 6) : s;
            }},
        FeatureWarpCase{"ChipmunkPicksBySlotCentre",
                        made<ChipmunkFilter>({{0.15f, 0.3f}, {0.35f, 0.3f}, {}, 0.15f}, 6,
                                             [](ChipmunkFilter& f) {
                                                 f.setCount(3);
                                                 f.setCenter0({0.25f, 0.3f});
                                                 f.setCenter1({0.75f, 0.3f});
                                                 f.setCenter2({0.75f, 5.0f});
                                             }),
                        [](Point s) {
                            return s.x < 0.5f ? chipmunk(s, {{0.15f, 0.3f}, {0.35f, 0.3f}, {}, 0.15f}, 6) : s;
                        }}),
    [](const auto& info) { return info.param.name; });

// ---- Filters and lenses: defaults and face mapping ----------------------------------------------

class FaceFeatureLensTest : public gpu::test::GlTest {};

TEST_F(FaceFeatureLensTest, FiltersStartAtTheDefaultFace) {
    const Point left{0.3f, 0.45f}, right{0.7f, 0.45f};
    auto alien = AlienFilter::create();
    auto bugEye = BugEyeFilter::create();
    auto chipmunk = ChipmunkFilter::create();
    auto frog = FrogFilter::create();
    ASSERT_TRUE(alien && bugEye && chipmunk && frog);
    for (const FaceFeatureFilter* f : std::initializer_list<const FaceFeatureFilter*>{
             alien.get(), bugEye.get(), chipmunk.get(), frog.get()}) {
        SCOPED_TRACE(f->className());
        EXPECT_EQ(f->sizeRatio(), (Point{1, 1}));
        EXPECT_FALSE(f->flipSizeRatio());
        EXPECT_TRUE(f->hasOrientation());
        EXPECT_EQ(f->orientation(), 6);
        EXPECT_EQ(f->count(), 1);
        EXPECT_EQ(f->lefteye0(), left);
        EXPECT_EQ(f->righteye0(), right);
        EXPECT_FLOAT_EQ(f->radius0(), 0.1f);
        for (int k = 1; k < FaceFeatureFilter::kSlots; ++k) {
            EXPECT_EQ(f->lefteye(k), (Point{0, 0}));
            EXPECT_EQ(f->radius(k), 0.0f);
        }
    }
    EXPECT_EQ(alien->mouth0(), (Point{0.5f, 0.7f}));
    EXPECT_EQ(frog->mouth0(), (Point{0.5f, 0.7f}));
    EXPECT_EQ(chipmunk->center0(), (Point{0.5f, 0.5f}));
    // The bug-eye's centre only picks the slot: it is unset until a face arrives.
    EXPECT_EQ(bugEye->center0(), (Point{0, 0}));
    // Slots outside 0 to 3 are ignored.
    alien->setMouth(4, {0.1f, 0.1f});
    EXPECT_EQ(alien->mouth(4), (Point{0, 0}));
}

// A face at (x, y) in picture pixels with the origin at the bottom left, eyes level, a mouth.
media::FaceFeature faceAt(float x, float y, float side) {
    media::FaceFeature face;
    face.bounds = {{x - side / 2, y - side / 2}, {side, side}};
    face.hasLeftEyePosition = face.hasRightEyePosition = face.hasMouthPosition = true;
    face.leftEyePosition = {x - side / 4, y + side / 8};
    face.rightEyePosition = {x + side / 4, y + side / 8};
    face.mouthPosition = {x, y - side / 4};
    return face;
}

const std::vector<media::FaceFeature> kFiveFaces{
    faceAt(50, 50, 40), faceAt(120, 60, 30), faceAt(200, 100, 60), faceAt(300, 150, 80), faceAt(350, 20, 20)};

// Which face operations fill each lens's slots, and what resetDefault puts back.
TEST_F(FaceFeatureLensTest, FeatureLensesFillTheirSlotsAndReset) {
    struct Case {
        std::shared_ptr<LSLens> lens;
        std::function<FaceFeatureFilter&()> filter;
        std::function<Point(int)> anchor;  // the slot's anchor field
        bool anchorIsMouth;                // else the centre between the eyes, with the eyes' radius
        Point resetAnchor;
    };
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
        lens.forcelyLoadLens();
        lens.setInputSize({400, 200}, 0);
        lens.facesDetected(kFiveFaces, 1);
        FaceFeatureFilter& filter = c.filter();
        EXPECT_EQ(filter.orientation(), 1);
        EXPECT_EQ(filter.count(), 5);
        for (int k = 0; k < 4; ++k) {
            const auto& face = kFiveFaces[k];
            EXPECT_EQ(c.anchor(k), c.anchorIsMouth ? lens.mouthOfFace(face) : lens.centerOfEyes(face)) << k;
            EXPECT_EQ(filter.lefteye(k), lens.leftEyeOfFace(face)) << k;
            EXPECT_EQ(filter.righteye(k), lens.rightEyeOfFace(face)) << k;
            EXPECT_FLOAT_EQ(filter.radius(k),
                            c.anchorIsMouth ? lens.radiusOfFace(face) : lens.radiusOfEyes(face));
        }
        // Without multiple faces only slot 0 is filled.
        lens.setUseMultipleFaceDetection(false);
        const auto slot1 = filter.lefteye(1);
        lens.facesDetected({kFiveFaces[4], kFiveFaces[0]}, 1);
        EXPECT_EQ(filter.count(), 1);
        EXPECT_EQ(filter.lefteye(0), lens.leftEyeOfFace(kFiveFaces[4]));
        EXPECT_EQ(filter.lefteye(1), slot1);
        // No faces leave the filter as it was.
        lens.facesDetected({}, 1);
        EXPECT_EQ(filter.lefteye(0), lens.leftEyeOfFace(kFiveFaces[4]));

        lens.resetDefault();
        EXPECT_EQ(filter.orientation(), 6);
        EXPECT_EQ(filter.count(), 1);
        EXPECT_EQ(c.anchor(0), c.resetAnchor);
        EXPECT_EQ(filter.lefteye0(), (Point{0.3f, 0.45f}));
        EXPECT_EQ(filter.righteye0(), (Point{0.7f, 0.45f}));
        EXPECT_FLOAT_EQ(filter.radius0(), 0.1f);
        lens.setFlipSizeForRatio(true);
        EXPECT_TRUE(filter.flipSizeRatio());
    }
}

TEST_F(FaceFeatureLensTest, DebugLensFillsItsSlotsAndClearsWithoutFaces) {
    auto lens = LSNormalLens::create();
    lens->facesDetected(kFiveFaces, 1);  // not loaded: nothing happens
    lens->forcelyLoadLens();
    auto filter = lens->effectFilter();
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->count(), 1);
    EXPECT_EQ(filter->orientation(), 6);
    EXPECT_EQ(filter->centerFace(), (Point{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(filter->radiusFace(), 0.2f);
    EXPECT_EQ(filter->leftEye(), (Point{0.4f, 0.4f}));
    EXPECT_EQ(filter->rightEye(), (Point{0.6f, 0.4f}));
    EXPECT_EQ(filter->mouth(), (Point{0.5f, 0.6f}));
    EXPECT_EQ(filter->centerFace1(), (Point{0, 0}));

    lens->setInputSize({400, 200}, 0);
    lens->facesDetected(kFiveFaces, 1);
    EXPECT_EQ(filter->orientation(), 1);
    EXPECT_EQ(filter->count(), 5);
    for (int k = 0; k < 4; ++k) {
        const auto& face = kFiveFaces[k];
        EXPECT_EQ(filter->centerFace(k), lens->centerOfFace(face)) << k;
        EXPECT_FLOAT_EQ(filter->radiusFace(k), lens->radiusOfFace(face)) << k;
        EXPECT_EQ(filter->leftEye(k), lens->leftEyeOfFace(face)) << k;
        EXPECT_EQ(filter->rightEye(k), lens->rightEyeOfFace(face)) << k;
        EXPECT_EQ(filter->mouth(k), lens->mouthOfFace(face)) << k;
    }
    lens->setUseMultipleFaceDetection(false);
    lens->facesDetected({kFiveFaces[0], kFiveFaces[1], kFiveFaces[2], kFiveFaces[3]}, 1);
    EXPECT_EQ(filter->count(), 1);
    lens->facesDetected({}, 1);
    EXPECT_EQ(filter->count(), 0);
    lens->setUseMultipleFaceDetection(true);
    lens->facesDetected(kFiveFaces, 1);
    lens->resetDefault();
    EXPECT_EQ(filter->count(), 0);
}

// ---- The debug filter's drawing ---------------------------------------------------------------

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

TEST_F(FaceFeatureLensTest, DebugFilterDrawsTheDefaultFaceAndTheTextureMarks) {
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
    // Orientation 6 sets the pale discs off by (0.075, ∓0.025).
    expectColour(*out, {0.475f, 0.375f}, kPaleGreen, "left disc");
    expectColour(*out, {0.675f, 0.425f}, kPaleBlue, "right disc");
    out.reset();

    // Orientation 1, as on a library picture: (E_l.x + 0.025, E_l.y + 0.075) and (E_r.x − 0.025, ...).
    filter->setOrientation(1);
    out = filter->newImageByFilteringImage(grey());
    expectColour(*out, {0.425f, 0.475f}, kPaleGreen, "left disc");
    expectColour(*out, {0.575f, 0.475f}, kPaleBlue, "right disc");
    expectColour(*out, {0.475f, 0.375f}, kGrey, "where the left disc was");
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

TEST_F(FaceFeatureLensTest, DebugFilterDrawsEachSlotAtItsOwnFace) {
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
TEST_F(FaceFeatureLensTest, DebugFilterTakesAShaderOfTheCaller) {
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

// ---- On the test photograph -------------------------------------------------------------------

graphics::ImagePtr portrait() {
    static const auto image = graphics::ImageFile::read(std::string(TN_TEST_DATA_DIR) + "/astronaut.png");
    return image;
}

// Mean difference per channel of two pictures over the 9 × 9 pixels about a point given in
// texture coordinates: near 0 where a warp left the picture alone.
double patchDifference(const graphics::Image& a, const graphics::Image& b, Point at) {
    const int w = a.pixelWidth(), h = a.pixelHeight();
    const int cx = int(at.x * float(w)), cy = int(at.y * float(h));
    double sum = 0;
    int n = 0;
    for (int y = cy - 4; y <= cy + 4; ++y) {
        for (int x = cx - 4; x <= cx + 4; ++x) {
            const auto p = gpu::test::pixelAt(a, std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
            const auto q = gpu::test::pixelAt(b, std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            n += 3;
        }
    }
    return sum / n;
}

// The same for `b` sampled as the texture unit does at each pixel's centre moved by `shift`, which
// need not be a whole number of pixels.
double shiftedDifference(const graphics::Image& a, const graphics::Image& b, Point at, Point shift) {
    const int w = a.pixelWidth(), h = a.pixelHeight();
    const int cx = int(at.x * float(w)), cy = int(at.y * float(h));
    double sum = 0;
    int n = 0;
    for (int y = cy - 4; y <= cy + 4; ++y) {
        for (int x = cx - 4; x <= cx + 4; ++x) {
            const auto p = gpu::test::pixelAt(a, x, y);
            const auto q =
                effects::test::toRgba(effects::test::sample(b, texel(x, w) + shift.x, texel(y, h) + shift.y));
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            n += 3;
        }
    }
    return sum / n;
}

class FaceFeaturePhotoTest : public gpu::test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        picture_ = portrait();
        ASSERT_TRUE(picture_);
        foundation::ErrorPtr error;
        faces_ = media::FaceDetector::create()->featuresInImage(*picture_, &error);
        ASSERT_EQ(faces_.size(), 1u) << (error ? error->localizedDescription() : "");
        input_ = picture_->convertedTo(graphics::PixelFormat::RGBA);
    }

    // As the camera screen hands a library picture's faces to a lens.
    graphics::ImagePtr renderWithFaces(LSLens& lens) {
        lens.forcelyLoadLens();
        lens.setFlipSizeForRatio(true);
        lens.setInputSize(picture_->size(), 0);
        lens.facesDetected(faces_, 1);
        return effects::test::renderThroughLens(lens, input_);
    }

    graphics::ImagePtr picture_, input_;
    std::vector<media::FaceFeature> faces_;
};

TEST_F(FaceFeaturePhotoTest, DebugLensDrawsAtTheDetectedFace) {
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
    EXPECT_LT(patchDifference(*out, *input_, cheek), 1.0);
}

TEST_F(FaceFeaturePhotoTest, FeatureLensesChangeTheEyesAndMouth) {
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
        if (lens->className() == "LSFrogLens") {
            // By the sum of the two stretches' offsets, turned for a library picture: (−0.1R, 0.3R)
            // in the size-ratio space.
            const float r = lens->radiusOfFace(face);
            const Point ratio = EffectFilter::sizeRatioForSize(picture_->size(), true);
            const Point shift = Point{-0.1f * r, 0.3f * r} * ratio;
            EXPECT_GT(patchDifference(*out, *input_, far), 3);
            EXPECT_LT(shiftedDifference(*out, *input_, far, shift), 1.0);
        } else {
            EXPECT_LT(patchDifference(*out, *input_, far), 0.5);
        }
    }
}

}  // namespace
