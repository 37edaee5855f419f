/*
 * Checks each warp filter by running the ramp picture from the warp support through it and
 * comparing every output pixel with the ramp's colour at the point a reference formula says that
 * pixel should sample. The reference formulas split an offset from the warp's centre into a length
 * and an angle with atan2, change one of them, and rebuild it with cos and sin. The shaders'
 * angle-free forms are tested against them this way. A parameterised suite pairs a filter maker,
 * with its settings, with the matching formula. A second test puts each warp's centre on the
 * middle texel of a noise picture and checks that texel keeps its colour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "effects/BulgeFilter.h"
#include "effects/CircleDistortFilter.h"
#include "effects/DentFilter.h"
#include "effects/FisheyeFilter.h"
#include "effects/LightTunnelFilter.h"
#include "effects/SqueezeFilter.h"
#include "effects/StretchFilter.h"
#include "effects/TwirlFilter.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/effects/WarpTestSupport.h"

namespace {

using effects::test::made;
using effects::test::texel;
using gpu::test::Rgba;
using graphics::Point;
using namespace effects::test::warp;

// The warps as the filters describe them, through atan() and back where they turn or scale an
// offset, so that the shaders' angle-free forms are checked against the defining ones.
Point polar(float r, float phi) {
    return {r * std::cos(phi), r * std::sin(phi)};
}
// Keeps the offset's direction and gives it the length newRadius(r).
Point radial(Point n, const std::function<float(float)>& newRadius) {
    const float r = length(n);
    // A zero offset has no direction, so it stays on the centre instead of being sent along angle
    // 0 by whatever newRadius(0) returns.
    if (r == 0) return n;
    return polar(newRadius(r), std::atan2(n.y, n.x));
}

// No sizeRatio flip on a 16 × 12 frame: (m/h, m/w).
const Point kSizeRatio{16.0f / 12, 1};
// Moves the frame's middle to the origin and divides by the size ratio, so one unit spans as many
// pixels across as down: texture (0.6, 0.5) becomes (0.1 / 1.333, 0) = (0.075, 0).
Point normalize(Point p) {
    return (p - Point{0.5f, 0.5f}) / kSizeRatio;
}
// Exact inverse of normalize, taking a normalised point back to texture coordinates.
Point denormalize(Point p) {
    return p * kSizeRatio + Point{0.5f, 0.5f};
}

// One suite case: `make` builds the filter with its settings, and `warp` maps an output texel's
// texture coordinate to the coordinate it samples.
struct WarpCase {
    std::string name;
    std::function<std::shared_ptr<gpu::ShaderFilter>()> make;
    std::function<Point(Point)> warp;
};

// gtest prints the parameter of a failing case by its name through this overload.
void PrintTo(const WarpCase& c, std::ostream* os) {
    *os << c.name;
}

class EffectWarpTest : public gpu::test::GlTest, public ::testing::WithParamInterface<WarpCase> {};

// Each output pixel's centre goes through the formula, and the ramp's colour at the result is what
// that pixel must hold.
TEST_P(EffectWarpTest, SamplesWhereTheFormulaSays) {
    const WarpCase& c = GetParam();
    auto filter = c.make();
    ASSERT_TRUE(filter);
    auto out = filter->newImageByFilteringImage(ramp());
    ASSERT_TRUE(out);
    gpu::test::expectImageNear(*out, kW, kH, [&](int x, int y) {
        return rampAt(c.warp({texel(x, kW), texel(y, kH)}));
    });
}

// Unit-radius lengths are raised to 1/1.65, which is larger than r for r below 1, so pixels sample
// further out: r = 0.5 samples at about 0.657.
Point squeeze(Point s, Point c, float radius) {
    const Point n = radial((s - c) * (1 / radius), [](float r) { return std::pow(r, 1 / 1.65f) * 1.0f; });
    return n * radius + c;
}
// At r = 1 with exponent 1.7, the sample lies 1 / √2 / 1.4 ≈ 0.505 radii out.
Point fisheye(Point s, Point c, float radius, float exponent) {
    const Point n = radial((s - c) * (1 / radius),
                           [&](float r) { return std::pow(r, exponent) / std::sqrt(2.0f) / 1.4f; });
    return n * radius + c;
}
// Bulge works in normalised space, so its circle is round in pixels; near the centre
// smoothstep(−0.5, 1, 0) ≈ 0.26, so points sample about a quarter as far out, which magnifies, and
// from r = 1 on the picture is unchanged.
Point bulge(Point s, Point c, float radius) {
    const Point a = normalize(s), b = normalize(c);
    const Point n = radial((a - b) * (1 / radius), [](float r) { return r * smoothstep(-0.5f, 1.0f, r); });
    return denormalize(n * radius + b);
}
// rho gives a radius per axis, making an ellipse; the new length runs from 2r near the centre,
// which shrinks, back to r from 0.7 outwards.
Point dent(Point s, Point c, Point rho) {
    const Point a = normalize(s), b = normalize(c);
    const Point n = radial((a - b) / rho, [](float r) { return 2 * r - r * smoothstep(0.0f, 0.7f, r); });
    return denormalize(n * rho + b);
}
// Each axis is scaled on its own: at |v| = 0.25, smoothstep gives 0.5 and the sample is at 0.125 +
// 0.0625 = 0.1875. From 0.5 out the picture is unchanged, and copysign keeps the side.
Point stretch(Point s, Point c, float radius) {
    const float d = 2 * radius;
    const Point n = (s - c) * (1 / d) / kSizeRatio;
    auto axis = [](float v) {
        const float m = std::abs(v);
        return std::copysign(0.5f * m + 0.5f * smoothstep(0.0f, 0.5f, m) * m, v);
    };
    return Point{axis(n.x), axis(n.y)} * kSizeRatio * d + c;
}
// The angle turns by up to 1.5 radians at the centre, where smoothstep(−0.5, 0.5, 0) = 0.5, and by
// nothing from r = 0.5 outwards; no size ratio is applied here.
Point twirl(Point s, Point c, float radius) {
    const Point n = (s - c) * (1 / radius);
    const float r = length(n);
    const float phi = std::atan2(n.y, n.x) + (1 - smoothstep(-0.5f, 0.5f, r)) * 3.0f;
    return polar(r, phi) * radius + c;
}

const Point kMiddle{0.5f, 0.5f};

INSTANTIATE_TEST_SUITE_P(
    Filters, EffectWarpTest,
    ::testing::Values(
        WarpCase{"SqueezeDefault", made<SqueezeFilter>(), [](Point s) { return squeeze(s, kMiddle, 0.3f); }},
        // Two slots: the left half of the frame is nearer slot 0, the right half slot 1.
        WarpCase{"SqueezeTwoSlots", made<SqueezeFilter>([](SqueezeFilter& f) {
                     f.setCount(2);
                     f.setCenter0({0.25f, 0.4f});
                     f.setRadius0(0.2f);
                     f.setCenter1({0.75f, 0.4f});
                     f.setRadius1(0.35f);
                 }),
                 [](Point s) {
                     // The split is at x = 0.5, midway between the centres at x = 0.25 and x =
                     // 0.75.
                     return s.x < 0.5f ? squeeze(s, {0.25f, 0.4f}, 0.2f) : squeeze(s, {0.75f, 0.4f}, 0.35f);
                 }},
        WarpCase{"FisheyeDefault", made<FisheyeFilter>(),
                 [](Point s) { return fisheye(s, kMiddle, 0.3f, 1.7f); }},
        WarpCase{"FisheyeLowExponent", made<FisheyeFilter>([](FisheyeFilter& f) {
                     // The expected exponent is this value, in place of the default 1.7.
                     f.setValue(0.7f);
                     f.setCenter({0.4f, 0.6f});
                     f.setRadius(0.5f);
                 }),
                 [](Point s) {
                     return fisheye(s, {0.4f, 0.6f}, 0.5f, 0.7f);
                 }},
        WarpCase{"BulgeDefault", made<BulgeFilter>(), [](Point s) { return bulge(s, kMiddle, 0.3f); }},
        // Frames stand upright: the dent's radius is the taller one.
        WarpCase{"DentUpright", made<DentFilter>([](DentFilter& f) {
                     f.setDentRatio({1.0f, 0.76f});
                 }),
                 [](Point s) {
                     return dent(s, kMiddle, Point{0.3f * 0.76f, 0.3f});
                 }},
        // Orientation 6 (the device turned a quarter) swaps the axes of the dent's radius.
        WarpCase{"DentSideways", made<DentFilter>([](DentFilter& f) {
                     f.setDentRatio({1.0f, 0.76f});
                     f.setOrientation(6);
                     f.setCenter0({0.4f, 0.45f});
                 }),
                 [](Point s) {
                     return dent(s, {0.4f, 0.45f}, Point{0.3f, 0.3f * 0.76f});
                 }},
        WarpCase{"StretchWide", made<StretchFilter>([](StretchFilter& f) {
                     f.setCenter0({0.5f, 0.45f});
                     f.setRadius0(0.4f);
                 }),
                 [](Point s) {
                     return stretch(s, {0.5f, 0.45f}, 0.4f);
                 }},
        WarpCase{"StretchDefault", made<StretchFilter>(),
                 [](Point s) {
                     // These are the defaults the formula assumes: centre (0.5, 0.4) and radius
                     // 0.2.
                     return stretch(s, {0.5f, 0.4f}, 0.2f);
                 }},
        WarpCase{"TwirlDefault", made<TwirlFilter>(), [](Point s) { return twirl(s, kMiddle, 0.3f); }},
        // Wide slots move more pixels further, so small errors in a warp's curve show.
        WarpCase{"TwirlWide", made<TwirlFilter>([](TwirlFilter& f) {
                     f.setCenter0({0.45f, 0.55f});
                     f.setRadius0(0.8f);
                 }),
                 [](Point s) {
                     return twirl(s, {0.45f, 0.55f}, 0.8f);
                 }},
        WarpCase{"BulgeWide", made<BulgeFilter>([](BulgeFilter& f) { f.setRadius0(0.6f); }),
                 [](Point s) { return bulge(s, kMiddle, 0.6f); }},
        WarpCase{"LightTunnel", made<LightTunnelFilter>(),
                 [](Point s) {
                     // Points further than 0.2 from the middle sample the rim of that circle, and
                     // points inside it keep their place.
                     const Point o = s - kMiddle;
                     const float d = length(o);
                     return kMiddle + polar(std::min(d, 0.2f), std::atan2(o.y, o.x));
                 }},
        WarpCase{"CircleDistort", made<CircleDistortFilter>([](CircleDistortFilter& f) {
                     // The ripple stays on the middle whatever these say.
                     f.setCenter({0.1f, 0.1f});
                     f.setRadius(0.05f);
                 }),
                 [](Point s) {
                     // Each point moves toward the middle by 0.07·ln(8l): by nothing at l = 0.125,
                     // by about 0.097 at l = 0.5, and away from the middle inside 0.125, where the
                     // log is negative.
                     const Point d = kMiddle - s;
                     const float l = length(d);
                     return s + d * (0.07f * std::log(l * 8) / l);
                 }}),
    [](const auto& info) { return info.param.name; });

// The centre of each warp maps onto itself: a pixel centred on it keeps its own colour whatever
// the picture around it.
TEST_F(EffectWarpTest, CentresStayWhereTheyAre) {
    // With 17 texels, texel 8's centre is exactly 8.5 / 17 = 0.5, so each filter's default maths
    // about the middle is also exercised.
    const int n = 17;
    const Point centre{texel(8, n), texel(8, n)};
    // Neighbouring texels differ widely, for example red 0 at (8, 8) and 97 at (9, 8), so a shift
    // of even one texel breaks the tolerance of 1.
    const auto noise = gpu::test::makeImage(n, n, [](int x, int y) {
        return Rgba{(x * 97 + y * 31) % 256, (x * 13 + y * 151) % 256, (x * y * 7) % 256, 255};
    });
    const std::function<std::shared_ptr<gpu::ShaderFilter>()> makers[] = {
        made<SqueezeFilter>([&](SqueezeFilter& f) { f.setCenter0(centre); }),
        made<FisheyeFilter>([&](FisheyeFilter& f) { f.setCenter(centre); }),
        made<BulgeFilter>([&](BulgeFilter& f) { f.setCenter0(centre); }),
        made<DentFilter>([&](DentFilter& f) { f.setCenter0(centre); }),
        made<StretchFilter>([&](StretchFilter& f) { f.setCenter0(centre); }),
        made<TwirlFilter>([&](TwirlFilter& f) { f.setCenter0(centre); }),
    };
    for (const auto& make : makers) {
        auto filter = make();
        ASSERT_TRUE(filter);
        SCOPED_TRACE(filter->className());
        auto out = filter->newImageByFilteringImage(noise);
        ASSERT_TRUE(out);
        const Rgba got = gpu::test::pixelAt(*out, 8, 8), want = gpu::test::pixelAt(*noise, 8, 8);
        EXPECT_NEAR(got.r, want.r, 1);
        EXPECT_NEAR(got.g, want.g, 1);
        EXPECT_NEAR(got.b, want.b, 1);
    }
}

}  // namespace
