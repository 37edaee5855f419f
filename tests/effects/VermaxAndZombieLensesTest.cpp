#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "effects/LSVermaxLens.h"
#include "effects/LSZombieLens.h"
#include "effects/VermaxFilter.h"
#include "effects/ZombieFilter.h"
#include "tests/effects/EffectLensLifecycle.h"
#include "tests/effects/PixelReference.h"

namespace {

using effects::test::EffectLensLifecycleTest;
using effects::test::glslMod;
using effects::test::Vec4;
using gpu::test::Rgba;

const effects::test::LensCase kLenses[] = {
    {"LSVermaxLens", false, true, 0.0f},
    {"LSZombieLens", false, true, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(VermaxAndZombieLenses, EffectLensLifecycleTest, ::testing::ValuesIn(kLenses),
                         effects::test::lensCaseName);

class VermaxAndZombieLensesTest : public gpu::test::GlTest {};

// --- vermax ---

// Greys at each threshold (0.34 × the channel sum is exactly 0.2, 0.4, 0.6 and 0.8 for the greys 50,
// 100, 150 and 200) and inside each band, and colours.
const Rgba kVermaxPalette[16] = {
    {0, 0, 0, 255},       {50, 50, 50, 255},    {60, 60, 60, 255},    {100, 100, 100, 255},
    {130, 130, 130, 255}, {150, 150, 150, 255}, {160, 160, 160, 255}, {190, 190, 190, 255},
    {200, 200, 200, 255}, {255, 255, 255, 255}, {255, 0, 0, 255},     {0, 255, 0, 128},
    {255, 255, 0, 255},   {250, 200, 100, 255}, {49, 49, 49, 255},    {199, 199, 199, 255},
};

const Vec4 kNavy{0, 50 / 255.0f, 77 / 255.0f, 1}, kRed{215 / 255.0f, 26 / 255.0f, 33 / 255.0f, 1},
    kLightBlue{124 / 255.0f, 164 / 255.0f, 174 / 255.0f, 1},
    kCream{252 / 255.0f, 228 / 255.0f, 168 / 255.0f, 1};

// The grey value 0.34 x (r + g + b) against the thresholds in exact arithmetic: with the sum S in
// levels, grey < t / 10 exactly when 34 S < 2550 t.
Vec4 vermax(const Rgba& c, float v, float scale) {
    const int sum = c.r + c.g + c.b;
    const auto below = [sum](int tenths) { return 34 * sum < 2550 * tenths; };
    if (below(2)) return kNavy;
    if (below(4)) return kRed;
    if (below(6)) return kLightBlue;
    if (below(8) && glslMod(v * scale, 2.0f) < 1.0f) return kLightBlue;
    return kCream;
}

struct VermaxCase {
    std::string name;
    int w, h;
    graphics::Size resolution;  // {0, 0}: the creation value
    bool flip;
};

// The sizes put v × L on odd quarters, well away from the stripes' edges.
TEST_F(VermaxAndZombieLensesTest, VermaxPostersAndStripes) {
    const VermaxCase cases[] = {
        // Alone, the filter keeps 480 × 640: 480 stripe units, 1.5 per pixel row of 320.
        {"created alone", 16, 320, {0, 0}, false},
        // Six units down twelve rows: stripes two rows high.
        {"six stripe units", 16, 12, {6, 8}, false},
        // Flipped, the stripes run across: two columns wide; the colours change down the rows.
        {"flipped", 12, 16, {8, 6}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto filter = VermaxFilter::create();
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->resolution(), (graphics::Size{480, 640}));
        EXPECT_FALSE(filter->flip());
        if (c.resolution.width > 0) filter->setResolution(c.resolution);
        filter->setFlip(c.flip);
        const float scale = std::min(filter->resolution().width, filter->resolution().height);
        const auto input = gpu::test::makeImage(
            c.w, c.h, [&](int x, int y) { return kVermaxPalette[(c.flip ? y : x) % 16]; });
        auto out = filter->newImageByFilteringImage(input);
        ASSERT_TRUE(out);
        gpu::test::expectImageNear(
            *out, c.w, c.h,
            [&](int x, int y) {
                const auto s = effects::test::coordinateOf(x, y, c.w, c.h);
                return effects::test::toRgba(
                    vermax(gpu::test::pixelAt(*input, x, y), c.flip ? s[0] : s[1], scale));
            },
            1);
    }
}

TEST_F(VermaxAndZombieLensesTest, VermaxValueSetsTheStripeCount) {
    auto lens = LSVermaxLens::create();
    lens->forcelyLoadLens();
    auto filter = lens->effectFilter();
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->resolution(), (graphics::Size{240, 240}));
    EXPECT_FLOAT_EQ(lens->singleValue(), 0);
    const float values[] = {-1, 0, 1};
    const float units[] = {40, 240, 440};
    for (int i = 0; i < 3; ++i) {
        lens->singleValueChanged(values[i]);
        EXPECT_EQ(filter->resolution(), (graphics::Size{units[i], units[i]})) << values[i];
    }
    lens->setPreviewImageDefault();
    EXPECT_EQ(filter->resolution(), (graphics::Size{80, 80}));
    EXPECT_FLOAT_EQ(lens->singleValue(), -0.8f);
    lens->setFlipSizeForRatio(true);
    EXPECT_TRUE(filter->flip());
    lens->setFlipSizeForRatio(false);
    EXPECT_TRUE(filter->flip()) << "camera frames stand upright like a picture";
    lens->resetDefault();
    EXPECT_EQ(filter->resolution(), (graphics::Size{240, 240}));
}

// --- zombie ---

// Pure and mixed colours, ties between the largest channels (yellow goes to red's sextant, cyan to
// green's), magenta's negative hue, greys and black. One colour a row; the turn grows across.
const Rgba kZombiePalette[16] = {
    {255, 0, 0, 255},     {0, 255, 0, 255},    {0, 0, 255, 255},    {255, 255, 0, 255},
    {0, 255, 255, 255},   {255, 0, 255, 255},  {0, 0, 0, 255},      {128, 128, 128, 255},
    {255, 255, 255, 255}, {200, 120, 40, 255}, {30, 90, 60, 255},   {120, 40, 200, 128},
    {250, 240, 245, 255}, {10, 5, 8, 255},     {90, 200, 250, 255}, {200, 30, 140, 255},
};

Vec4 zombie(const Vec4& in, float x) {
    const float r = in[0], g = in[1], b = in[2];
    const float top = std::max({r, g, b});
    if (top <= 0) return {0, 0, 0, 1};
    const float chroma = top - std::min({r, g, b});
    float hue = 0;
    if (chroma > 0) {
        if (top == r) {
            hue = (g - b) / chroma;
        } else if (top == g) {
            hue = (b - r) / chroma + 2;
        } else {
            hue = (r - g) / chroma + 4;
        }
    }
    const float s = std::clamp(1.5f * chroma / top, 0.0f, 1.0f);
    const float h = glslMod(hue + 1.25f + 2.0f * x + 60.0f, 6.0f);
    const float f = h - std::floor(h);
    const float p = 1 - s, q = 1 - s * f, t = 1 - s * (1 - f);
    Vec4 rgb;
    if (h < 1) {
        rgb = {1, t, p, 1};
    } else if (h < 2) {
        rgb = {q, 1, p, 1};
    } else if (h < 3) {
        rgb = {p, 1, t, 1};
    } else if (h < 4) {
        rgb = {p, q, 1, 1};
    } else if (h < 5) {
        rgb = {t, p, 1, 1};
    } else {
        rgb = {1, p, q, 1};
    }
    return {top * rgb[0], top * rgb[1], top * rgb[2], 1};
}

TEST_F(VermaxAndZombieLensesTest, ZombieTurnsHuesMoreToTheRight) {
    const int w = 16, h = 16;
    const auto input = gpu::test::makeImage(w, h, [](int, int y) { return kZombiePalette[y]; });
    auto filter = ZombieFilter::create();
    ASSERT_TRUE(filter);
    auto out = filter->newImageByFilteringImage(input);
    ASSERT_TRUE(out);
    gpu::test::expectImageNear(*out, w, h, [&](int x, int y) {
        return effects::test::toRgba(
            zombie(effects::test::inputAt(*input, x, y), effects::test::texel(x, w)));
    });
}

// Pure red turns by 1.25 sixths at the left edge, to (0.75, 1, 0), and by 3.25 at the right, to
// (0, 0.75, 1); a wide strip puts its end pixels within a level of the edges.
TEST_F(VermaxAndZombieLensesTest, ZombieRedAtTheEdges) {
    auto filter = ZombieFilter::create();
    ASSERT_TRUE(filter);
    auto out = filter->newImageByFilteringImage(gpu::test::makeImage(256, 1, [](int, int) {
        return Rgba{255, 0, 0, 255};
    }));
    ASSERT_TRUE(out);
    const auto left = gpu::test::pixelAt(*out, 0, 0), right = gpu::test::pixelAt(*out, 255, 0);
    EXPECT_NEAR(left.r, 191, 2);
    EXPECT_EQ(left.g, 255);
    EXPECT_EQ(left.b, 0);
    EXPECT_EQ(right.r, 0);
    EXPECT_NEAR(right.g, 191, 2);
    EXPECT_EQ(right.b, 255);
}

}  // namespace
