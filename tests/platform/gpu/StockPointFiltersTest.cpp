/*
 * Renders a small fixture image through each stock filter whose output pixel depends only on its
 * own input pixel, and compares every output pixel with a CPU formula. A case table pairs a
 * factory, which creates and configures a fresh filter, with a formula over the normalised input
 * colour and the pixel-centre coordinates. One loop runs all cases against the same input. Further
 * tests pin the posterize level clamp, the CGA palette choice including alpha, the crosshatch line
 * sets, and the crosshatch spacing clamp.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/gpu/BrightnessFilter.h"
#include "platform/gpu/CGAColorspaceFilter.h"
#include "platform/gpu/ColorInvertFilter.h"
#include "platform/gpu/CrosshatchFilter.h"
#include "platform/gpu/PosterizeFilter.h"
#include "platform/gpu/SaturationFilter.h"
#include "platform/gpu/SepiaFilter.h"
#include "tests/platform/gpu/CpuReference.h"

// Filters whose output pixel depends on the input pixel alone, each against its formula on the CPU.
namespace gpu::test {
namespace {

// At 8 × 4 every case checks all 32 pixels; fixturePixel makes row y == 3 half transparent, so
// kHeight must stay at least 4 for that row to exist.
constexpr int kWidth = 8, kHeight = 4;

// Colours spread over the cube; the last row is half transparent, to show what happens to alpha.
Rgba fixturePixel(int x, int y) {
    // Worked: (0, 0) gives (5, 40, 90, 255); (1, 3) gives (75, 266 % 256 = 10, 278 % 256 = 22,
    // 128).
    return {(x * 37 + y * 11 + 5) % 256, (x * 13 + y * 71 + 40) % 256, (x * 101 + y * 29 + 90) % 256,
            y == 3 ? 128 : 255};
}

// make builds a new filter for each case; formula maps the input colour plus the pixel centre (u,
// v) to the expected colour, and only the CGA formula reads u and v.
struct Case {
    std::string name;
    std::function<std::shared_ptr<ShaderFilter>()> make;
    std::function<Colour(const Colour&, float u, float v)> formula;
};

// Linear blend of the colour channels with alpha taken from a; t above 1 extrapolates, e.g. a =
// 0.2, b = 0.6, t = 2 gives 0.2 + 0.4 × 2 = 1.0.
Colour mixed(const Colour& a, const Colour& b, float t) {
    Colour out{};
    for (int i = 0; i < 3; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
    out[3] = a[3];
    return out;
}

// Rows of the toning matrix sum above 1 (0.393 + 0.769 + 0.189 = 1.351 for red), so light colours
// overshoot before any clamping; intensity 0 returns c unchanged and 1 returns the full tone.
Colour sepia(const Colour& c, float intensity) {
    const Colour toned{c[0] * 0.393f + c[1] * 0.769f + c[2] * 0.189f,
                       c[0] * 0.349f + c[1] * 0.686f + c[2] * 0.168f,
                       c[0] * 0.272f + c[1] * 0.534f + c[2] * 0.131f, c[3]};
    return mixed(c, toned, intensity);
}

// Blends from the grey of equal luminance toward c: saturation 0 is that grey, 1 is c, and 2
// pushes each channel as far past c as the grey is on the other side.
Colour saturated(const Colour& c, float saturation) {
    const float l = luminance(c);
    return mixed({l, l, l, c[3]}, c, saturation);
}

// Alpha is left alone; −1 takes every colour channel to zero or below.
Colour brightened(const Colour& c, float brightness) {
    return {c[0] + brightness, c[1] + brightness, c[2] + brightness, c[3]};
}

// Rounds all four channels, alpha included, to the nearest multiple of 1 / levels; with 2 levels
// 0.3 becomes floor(1.1) / 2 = 0.5, and the half-transparent alpha 128 / 255 becomes floor(1.504)
// / 2 = 0.5.
Colour posterized(const Colour& c, float levels) {
    Colour out{};
    for (int i = 0; i < 4; ++i) out[i] = std::floor(c[i] * levels + 0.5f) / levels;
    return out;
}

// Nearest by Euclidean distance over all four channels against an opaque palette, so alpha counts;
// the strict comparison keeps the earlier entry on a tie.
Colour nearestCgaColour(const Colour& c) {
    const Colour palette[] = {{0, 0, 0, 1}, {1, 1, 1, 1}, {85 / 255.0f, 1, 1, 1}, {1, 85 / 255.0f, 1, 1}};
    Colour best = palette[0];
    float bestDistance = INFINITY;
    for (const auto& p : palette) {
        float d = 0;
        for (int i = 0; i < 4; ++i) d += (c[i] - p[i]) * (c[i] - p[i]);
        if (std::sqrt(d) < bestDistance) bestDistance = std::sqrt(d), best = p;
    }
    return best;
}

// Wraps any factory whose result converts to shared_ptr<ShaderFilter>, so every case row can hold
// the same std::function type.
template <class F>
std::function<std::shared_ptr<ShaderFilter>()> maker(F make) {
    return [make] { return std::shared_ptr<ShaderFilter>(make()); };
}

TEST_F(GlTest, PointFiltersFollowTheirFormulas) {
    // Each helper configures the filter after create; a failed create returns null without calling
    // the setter, and the ASSERT_TRUE in the loop reports it.
    const auto sepiaAt = [](float intensity) {
        return maker([intensity] {
            auto f = SepiaFilter::create();
            if (f) f->setIntensity(intensity);
            return f;
        });
    };
    const auto saturationAt = [](float saturation) {
        return maker([saturation] {
            auto f = SaturationFilter::create();
            if (f) f->setSaturation(saturation);
            return f;
        });
    };
    const auto brightnessAt = [](float brightness) {
        return maker([brightness] {
            auto f = BrightnessFilter::create();
            if (f) f->setBrightness(brightness);
            return f;
        });
    };
    const auto posterizeAt = [](unsigned levels) {
        return maker([levels] {
            auto f = PosterizeFilter::create();
            if (f) f->setColorLevels(levels);
            return f;
        });
    };
    // The default rows pin the factory defaults: sepia intensity 1, saturation 1, brightness 0 and
    // 10 posterize levels.
    const Case cases[] = {
        {"invert", maker(ColorInvertFilter::create),
         [](const Colour& c, float, float) {
             return Colour{1 - c[0], 1 - c[1], 1 - c[2], c[3]};
         }},
        {"sepia default", maker(SepiaFilter::create),
         [](const Colour& c, float, float) { return sepia(c, 1); }},
        {"sepia half", sepiaAt(0.5f), [](const Colour& c, float, float) { return sepia(c, 0.5f); }},
        {"sepia none", sepiaAt(0), [](const Colour& c, float, float) { return c; }},
        {"saturation default", maker(SaturationFilter::create),
         [](const Colour& c, float, float) { return c; }},
        {"saturation grey", saturationAt(0), [](const Colour& c, float, float) { return saturated(c, 0); }},
        {"saturation doubled", saturationAt(2),
         [](const Colour& c, float, float) { return saturated(c, 2); }},
        {"brightness default", maker(BrightnessFilter::create),
         [](const Colour& c, float, float) { return c; }},
        {"brightness +0.5", brightnessAt(0.5f),
         [](const Colour& c, float, float) { return brightened(c, 0.5f); }},
        {"brightness -1", brightnessAt(-1), [](const Colour& c, float, float) { return brightened(c, -1); }},
        {"posterize default", maker(PosterizeFilter::create),
         [](const Colour& c, float, float) { return posterized(c, 10); }},
        {"posterize 0 acts as 1", posterizeAt(0),
         [](const Colour& c, float, float) { return posterized(c, 1); }},
        {"posterize 1", posterizeAt(1), [](const Colour& c, float, float) { return posterized(c, 1); }},
        {"posterize 2", posterizeAt(2), [](const Colour& c, float, float) { return posterized(c, 2); }},
        {"posterize 5", posterizeAt(5), [](const Colour& c, float, float) { return posterized(c, 5); }},
        {"posterize 11", posterizeAt(11), [](const Colour& c, float, float) { return posterized(c, 11); }},
        {"CGA", maker(CGAColorspaceFilter::create),
         [](const Colour&, float u, float v) {
             // The sample is taken at the corner of the pixel's 200 × 320 cell.
             const float su = u - glslMod(u, 1.0f / 200.0f), sv = v - glslMod(v, 1.0f / 320.0f);
             // Worked for x = 0: u = 0.0625, glslMod(0.0625, 0.005) = 0.0025, so su = 0.06, a
             // little left of the pixel centre, and sampleLinear blends toward the neighbour
             // accordingly.
             return nearestCgaColour(sampleLinear(fixturePixel, kWidth, kHeight, su, sv));
         }},
    };
    // One input image is used for every case.
    auto input = makeImage(kWidth, kHeight, fixturePixel);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto filter = c.make();
        ASSERT_TRUE(filter);
        auto out = filter->newImageByFilteringImage(input);
        ASSERT_TRUE(out);
        expectImageNear(*out, kWidth, kHeight, [&](int x, int y) {
            // Pixel centres in normalised coordinates, e.g. x = 3 gives 3.5 / 8 = 0.4375.
            const float u = (float(x) + 0.5f) / kWidth, v = (float(y) + 0.5f) / kHeight;
            return rgbaOf(c.formula(colourOf(fixturePixel(x, y)), u, v));
        });
    }
}

// Setting 0 levels is stored as 1, matching the posterize 0 row of the formula table.
TEST_F(GlTest, PosterizeNeverHoldsZeroLevels) {
    auto filter = PosterizeFilter::create();
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->colorLevels(), 10u);
    filter->setColorLevels(0);
    EXPECT_EQ(filter->colorLevels(), 1u);
}

// Exact palette colours must map to themselves; the others sit clearly nearest one entry.
TEST_F(GlTest, CGAKeepsThePaletteColoursAndPicksTheNearest) {
    struct PaletteCase {
        Rgba in;
        Rgba out;
    };
    const PaletteCase cases[] = {
        {{0, 0, 0, 255}, {0, 0, 0, 255}},
        {{255, 255, 255, 255}, {255, 255, 255, 255}},
        {{85, 255, 255, 255}, {85, 255, 255, 255}},
        {{255, 85, 255, 255}, {255, 85, 255, 255}},
        {{60, 40, 50, 255}, {0, 0, 0, 255}},
        {{100, 230, 220, 255}, {85, 255, 255, 255}},
        {{230, 120, 200, 255}, {255, 85, 255, 255}},
        {{220, 240, 230, 255}, {255, 255, 255, 255}},
        {{0, 0, 0, 0}, {0, 0, 0, 255}},  // alpha counts in the distance, and the output is opaque
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.r << "," << c.in.g << "," << c.in.b << "," << c.in.a);
        auto filter = CGAColorspaceFilter::create();
        // A uniform image makes the result independent of where inside the cell the filter
        // samples.
        auto out = filter->newImageByFilteringImage(makeImage(4, 4, [&](int, int) { return c.in; }));
        ASSERT_TRUE(out);
        expectImageNear(*out, 4, 4, [&](int, int) { return c.out; });
    }
}

// 16 × 16 in four grey quadrants, dark to light: 40 (every set of lines), 110 (three), 170 (two),
// 240 (one). Spacing and line width are chosen so that every mod lands exactly on a sixteenth.
Rgba hatchPixel(int x, int y) {
    // Quadrants: top left 40, top right 110, bottom left 170, bottom right 240.
    const int grey = y < 8 ? (x < 8 ? 40 : 110) : (x < 8 ? 170 : 240);
    return {grey, grey, grey, 255};
}

TEST_F(GlTest, CrosshatchDrawsMoreSetsOfLinesTheDarkerThePixel) {
    // With spacing 4 / 16, u + v = (x + y + 1) / 16, so mod 0.25 is ((x + y + 1) mod 4) / 16, and
    // a line is drawn where that is 0 or 1 / 16, both within 0.07.
    constexpr float spacing = 0.25f, lineWidth = 0.07f;
    auto filter = CrosshatchFilter::create();
    ASSERT_TRUE(filter);
    filter->setSpacing(spacing);
    filter->setLineWidth(lineWidth);
    auto out = filter->newImageByFilteringImage(makeImage(16, 16, hatchPixel));
    ASSERT_TRUE(out);
    expectImageNear(*out, 16, 16, [&](int x, int y) {
        const float u = (float(x) + 0.5f) / 16, v = (float(y) + 0.5f) / 16;
        const float l = luminance(colourOf(hatchPixel(x, y)));
        // Four sets with falling thresholds: the two diagonals, then the same two shifted by half
        // a spacing. Each extra set needs a darker luminance.
        const bool line = (l < 1.0f && glslMod(u + v, spacing) <= lineWidth) ||
                          (l < 0.75f && glslMod(u - v, spacing) <= lineWidth) ||
                          (l < 0.5f && glslMod(u + v - spacing / 2, spacing) <= lineWidth) ||
                          (l < 0.3f && glslMod(u - v - spacing / 2, spacing) <= lineWidth);
        return line ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
    });
    // Pixels (13, 12) and (5, 12) lie on an x − y line and on no x + y line: only the darker of
    // the two quadrants draws that set.
    EXPECT_EQ(pixelAt(*out, 13, 12).r, 255);
    // For (13, 12): u + v = 26 / 16, mod 0.25 = 0.125 > 0.07, while u − v = 1 / 16 ≤ 0.07.
    EXPECT_EQ(pixelAt(*out, 5, 12).r, 0);
}

// Before any draw, 0 becomes 1 / 2048; after a 16-wide draw, −1 becomes one pixel, 1 / 16; a
// positive 0.1 is kept as given.
TEST_F(GlTest, CrosshatchSpacingIsAtLeastOnePixel) {
    auto filter = CrosshatchFilter::create();
    ASSERT_TRUE(filter);
    EXPECT_FLOAT_EQ(filter->spacing(), 0.03f);
    EXPECT_FLOAT_EQ(filter->lineWidth(), 0.003f);
    filter->setSpacing(0);
    EXPECT_FLOAT_EQ(filter->spacing(), 1.0f / 2048);  // no width known yet
    // This draw gives the filter the input width that the next clamp uses, so it must come between
    // the two setSpacing calls.
    ASSERT_TRUE(filter->newImageByFilteringImage(makeImage(16, 8, hatchPixel)));
    filter->setSpacing(-1);
    EXPECT_FLOAT_EQ(filter->spacing(), 1.0f / 16);
    filter->setSpacing(0.1f);
    EXPECT_FLOAT_EQ(filter->spacing(), 0.1f);
}

}  // namespace
}  // namespace gpu::test
