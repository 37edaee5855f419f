/*
 * Checks four face-feature GPU filters against CPU reference warps. Each parameterized case builds
 * a filter, runs it over the ramp image, and expects each output pixel to be near the ramp read at
 * that pixel's reference warp. The reference warps work in a centred space scaled by kSizeRatio.
 * They go through explicit polar coordinates via radial, and for orientation 1 they swap or turn
 * their axes with orientedMultiply and orientedDelta. The factories from made and fresh either
 * configure a filter from a Face and an orientation or keep its defaults, and a second test pins
 * those defaults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>

#include "effects/AlienFilter.h"
#include "effects/BugEyeFilter.h"
#include "effects/ChipmunkFilter.h"
#include "effects/FrogFilter.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/effects/WarpTestSupport.h"

namespace {

using effects::test::texel;
using gpu::test::Rgba;
using graphics::Point;
using namespace effects::test::warp;

// No flip on a 16 × 12 frame: (m/h, m/w).
const Point kSizeRatio{16.0f / 12, 1};
// Centres texture coordinates on 0.5 and scales x by 12/16, e.g. (1, 0.5) becomes (0.5 / (16/12),
// 0) = (0.375, 0); denormalize is its exact inverse.
Point normalize(Point p) {
    return (p - Point{0.5f, 0.5f}) / kSizeRatio;
}
Point denormalize(Point p) {
    return p * kSizeRatio + Point{0.5f, 0.5f};
}

// The warps as defined, through the angle and back, so the shaders' angle-free forms are checked
// against them.
Point radial(Point n, const std::function<float(float)>& newRadius) {
    // Keeps the angle and replaces the radius with newRadius(r), e.g. n = (3, 4) with newRadius
    // returning 10 gives (6, 8); the centre itself is returned as is whatever newRadius(0) would
    // give.
    const float r = length(n);
    if (r == 0) return n;
    const float phi = std::atan2(n.y, n.x);
    const float rr = newRadius(r);
    return {rr * std::cos(phi), rr * std::sin(phi)};
}

// The orientation functions for the two orientations the tests use: 1 (upright frames) and 6.
Point orientedMultiply(Point m, int orientation) {
    return orientation == 1 ? Point{m.y, m.x} : m;
}
// Orientation 1 turns the offset a quarter turn before adding it, e.g. (1.25R, 0.3R) becomes
// (-0.3R, 1.25R).
Point orientedDelta(Point p, Point d, int orientation) {
    return orientation == 1 ? p + Point{-d.y, d.x} : p + d;
}

struct Face {
    Point lefteye, righteye, mouth;
    float radius;
};

// Unlike the others, this works in uncentred space divided by kSizeRatio. Within 1.3 radii of the
// mouth it remaps radius r through k = r^0.7 to 2k − k·smoothstep(−0.5, 1, k); at r = 1 that gives
// 2 − 1 = 1, so the edge is continuous. It then warps about the nearer eye, and a tie picks the
// right eye. The eye warp is unbounded but leaves r ≥ 1 unchanged because smoothstep(−0.1, 1, r)
// is 1 there.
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

// The right eye's warp acts on the result of the left eye's. Each is an oval 2R by 1.5R before
// orientation, and each is the identity outside it because the smoothstep saturates at r = 1.
Point bugEye(Point s, const Face& f, int orientation) {
    Point a = normalize(s);
    const Point v = orientedMultiply({2 * f.radius, 1.5f * f.radius}, orientation);
    const auto w = [](float r) { return r * std::pow(smoothstep(-0.5f, 1.0f, r), 0.8f); };
    for (const Point eye : {normalize(f.lefteye), normalize(f.righteye)})
        a = eye + radial((a - eye) / v, w) * v;
    return denormalize(a);
}

// Cheeks sit 1.25R along and ±0.3R across from each eye. Each warps a circle of radius 2R, applied
// one after the other.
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

// The offset is added before dividing by v, so outside both ovals a point moves by the sum of both
// offsets: in orientation 6 that is a + (0.3R, 0.1R) in normalized space, which shifts the whole
// frame.
Point frog(Point s, const Face& f, int orientation) {
    Point a = normalize(s);
    const Point v = orientedMultiply({0.5f, 1.0f}, orientation) * f.radius;
    const Point m = normalize(f.mouth), c = (normalize(f.lefteye) + normalize(f.righteye)) * 0.5f;
    const auto w = [](float r) { return r * smoothstep(-0.5f, 1.0f, r); };
    a = m + radial(orientedDelta(a - m, {0.3f * f.radius, 0}, orientation) / v, w) * v;
    a = c + radial(orientedDelta(a - c, {0, 0.1f * f.radius}, orientation) / v, w) * v;
    return denormalize(a);
}

// name labels the test and its printout; make builds the filter under test; warp maps an output
// texture coordinate to the ramp position it should show.
struct FeatureWarpCase {
    std::string name;
    std::function<std::shared_ptr<FaceFeatureFilter>()> make;
    std::function<Point(Point)> warp;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const FeatureWarpCase& c, std::ostream* os) {
    *os << c.name;
}

class FaceFeatureWarpTest : public gpu::test::GlTest,
                            public ::testing::WithParamInterface<FeatureWarpCase> {};

// A null filter from make fails here rather than crashing newImageByFilteringImage.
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
// Matches the values FiltersStartAtTheDefaultFace expects of a fresh filter, so the Default cases
// can use the same reference warps.
const Face kDefaultFace{{0.3f, 0.45f}, {0.7f, 0.45f}, {0.5f, 0.7f}, 0.1f};

// Captures face and orientation by value. The factory returns null when create fails, so the
// test's ASSERT catches it. setMouth0 is called only when F has it, and more runs last so it can
// add further slots.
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

// Applies no setters, so the filter draws at its own defaults.
template <class F>
std::function<std::shared_ptr<FaceFeatureFilter>()> fresh() {
    return [] { return std::shared_ptr<FaceFeatureFilter>(F::create()); };
}

// The last lambda turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Filters, FaceFeatureWarpTest,
    ::testing::Values(
        // Fresh filters draw at the default face, an upright face like the frames.
        FeatureWarpCase{"AlienDefault", fresh<AlienFilter>(),
                        [](Point s) { return alien(s, kDefaultFace, 1); }},
        FeatureWarpCase{"BugEyeDefault", fresh<BugEyeFilter>(),
                        [](Point s) { return bugEye(s, kDefaultFace, 1); }},
        FeatureWarpCase{"ChipmunkDefault", fresh<ChipmunkFilter>(),
                        [](Point s) { return chipmunk(s, kDefaultFace, 1); }},
        FeatureWarpCase{"FrogDefault", fresh<FrogFilter>(), [](Point s) { return frog(s, kDefaultFace, 1); }},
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
                                  // Slot 1 gets only a mouth and a left eye, and its radius stays
                                  // at the default 0, so its warp is the identity. The mouths at x
                                  // 0.25 and 0.75 split the frame at 0.5, which is why the
                                  // expected warp switches at s.x < 0.5.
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
                                                 // Centres at x 0.25 and 0.75 split the frame at 0.5,
                                                 // and centre 2 at y = 5 is never the nearest. Slots
                                                 // 1 and 2 keep radius 0 and change nothing; the
                                                 // face's empty mouth goes unused by the chipmunk
                                                 // reference.
                                                 f.setCount(3);
                                                 f.setCenter0({0.25f, 0.3f});
                                                 f.setCenter1({0.75f, 0.3f});
                                                 f.setCenter2({0.75f, 5.0f});
                                             }),
                        [](Point s) {
                            return s.x < 0.5f ? chipmunk(s, {{0.15f, 0.3f}, {0.35f, 0.3f}, {}, 0.15f}, 6) : s;
                        }}),
    [](const auto& info) { return info.param.name; });

class FaceFeatureFilterTest : public gpu::test::GlTest {};

// Checks the state a freshly created filter starts in.
TEST_F(FaceFeatureFilterTest, FiltersStartAtTheDefaultFace) {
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
        EXPECT_EQ(f->orientation(), 1);
        EXPECT_EQ(f->count(), 1);
        EXPECT_EQ(f->lefteye0(), left);
        EXPECT_EQ(f->righteye0(), right);
        EXPECT_FLOAT_EQ(f->radius0(), 0.1f);
        // Each slot past the first starts zeroed, so a zero radius leaves it without effect.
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

}  // namespace
