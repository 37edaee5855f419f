/*
 * Checks the mirror, thermal, halftone and cross-stitch filters pixel by pixel on the GPU, and how
 * the mirror lens picks its direction. Each test builds a small input, runs it through the
 * filter's newImageByFilteringImage and compares the read-back with a CPU model of the expected
 * result written inline. Each filter is created once per test and reused across its cases, so
 * every case's setters must take effect on the next draw. The tests share only the GL context that
 * GlTest provides.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "effects/CrossStitchFilter.h"
#include "effects/HalftoneFilter.h"
#include "effects/LSMirrorLens.h"
#include "effects/MirrorFilter.h"
#include "effects/ThermalFilter.h"
#include "tests/effects/EffectTestSupport.h"

namespace {

using effects::test::texel;
using gpu::test::Rgba;

// Each pixel shows its own coordinates, so a read-back tells exactly where a filter sampled.
const int kW = 16, kH = 12;
// Red is x * 16 and green is y * 16. With kW = 16 and kH = 12 these stay within 0..240 and 0..176,
// so no channel overflows and each pixel's colour is distinct.
Rgba coordinates(int x, int y) {
    return {x * 16, y * 16, 128, 255};
}
graphics::ImagePtr coordinateImage() {
    return gpu::test::makeImage(kW, kH, coordinates);
}

class EffectFilterPixelTest : public gpu::test::GlTest {};

TEST_F(EffectFilterPixelTest, MirrorReflectsTheChosenHalfAboutTheCentre) {
    struct Case {
        int direction;
        graphics::Point center;
    };
    // The centre sits on pixel edges, so each mirrored pixel lands on a pixel centre.
    const graphics::Point middle{0.5f, 0.5f}, off{0.25f, 2.0f / 3};
    // The same filter serves every case, so each case's setDirection and setCenter must fully
    // replace the previous case's state.
    auto filter = MirrorFilter::create();
    ASSERT_TRUE(filter);
    // Directions 0 to 3 match one branch of the model below. Directions 4 and -1 match none, so
    // the model expects the input unchanged. The off-centre cases show that the filter uses the
    // given centre rather than assuming the middle: 0.25 × 16 = 4 and 2/3 × 12 = 8 both fall on
    // pixel edges.
    for (const Case& c : {Case{0, middle}, Case{1, middle}, Case{2, middle}, Case{3, middle}, Case{0, off},
                          Case{3, off}, Case{4, middle}, Case{-1, middle}}) {
        SCOPED_TRACE("direction " + std::to_string(c.direction) + " centre " + std::to_string(c.center.x));
        filter->setDirection(c.direction);
        filter->setCenter(c.center);
        auto out = filter->newImageByFilteringImage(coordinateImage());
        ASSERT_TRUE(out);
        gpu::test::expectImageNear(*out, kW, kH, [&](int x, int y) {
            // texel gives the centre of a column or row in texture space, for example texel(2, 16)
            // = 2.5/16.
            float sx = texel(x, kW), sy = texel(y, kH);
            // Direction 0 reflects points left of the centre onto the right. With the centre at
            // 0.5, column 2 at 2.5/16 reads from 1 − 2.5/16 = 13.5/16, which is column 13.
            if (c.direction == 0 && sx < c.center.x) sx = 2 * c.center.x - sx;
            if (c.direction == 1 && sy < c.center.y) sy = 2 * c.center.y - sy;
            if (c.direction == 2 && sx > c.center.x) sx = 2 * c.center.x - sx;
            if (c.direction == 3 && sy > c.center.y) sy = 2 * c.center.y - sy;
            // Clamped at the edge, as the texture is sampled.
            const int px = std::clamp(int(std::floor(sx * kW)), 0, kW - 1);
            const int py = std::clamp(int(std::floor(sy * kH)), 0, kH - 1);
            return coordinates(px, py);
        });
    }
}

TEST_F(EffectFilterPixelTest, MirrorLensDirectionFollowsTheLastSourceHint) {
    auto lens = LSMirrorLens::create();
    lens->setPreviewCameraPositionBack(true);  // loads the lens
    ASSERT_TRUE(lens->isLoaded());
    // Upright frames: the mirror runs across the width, the two cameras mirroring opposite halves,
    // and camera frames take the picture's form.
    auto filter = lens->effectFilter();
    // With the back camera and upright frames the lens sets direction 2. The front camera then
    // gives 0.
    EXPECT_EQ(filter->direction(), 2);
    lens->setPreviewCameraPositionBack(false);
    EXPECT_EQ(filter->direction(), 0);
    // A picture-ratio hint sets direction 2 even though the camera is still the front one.
    lens->setFlipSizeForRatio(true);
    EXPECT_EQ(filter->direction(), 2);
    // Repeating the front-camera hint the lens already holds and then clearing the ratio flag
    // still leave direction 2.
    lens->setPreviewCameraPositionBack(false);
    lens->setFlipSizeForRatio(false);
    EXPECT_EQ(filter->direction(), 2);
    // After an unload and a forced reload, the filter that effectFilter now returns also reads
    // direction 2.
    lens->unloadLens();
    lens->forcelyLoadLens();
    EXPECT_EQ(lens->effectFilter()->direction(), 2);
}

// Turns a model value into an 8-bit channel the way the read-back stores it: clamp to [0, 1],
// scale by 255, round half away from zero. For example, 0.5 gives 127.5, which rounds to 128.
int level(float v) {
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Grey rows from black to white, each pixel's lightness in its row's band.
TEST_F(EffectFilterPixelTest, ThermalColoursLightnessLeftOfTheOffset) {
    const int w = 16, h = 16;
    const auto greys = gpu::test::makeImage(w, h, [](int x, int y) {
        // Row y carries level y * 17, from 0 up to 255 at row 15. Green drops by one on odd
        // columns, so lightness varies slightly within a row.
        return Rgba{y * 17, y * 17 - x % 2, y * 17, 255};
    });
    // CPU model of the thermal ramp. Lightness is the mean of the three channels. Below 0.5 the
    // colour runs from blue to yellow, above it from yellow to red. Row 6 on an even column has l
    // = 0.4 and t = 0.8, which gives (204, 204, 51).
    auto heat = [](Rgba p) {
        const float l = (float(p.r) + float(p.g) + float(p.b)) / 255.0f / 3;
        std::array<float, 3> c;
        if (l < 0.5f) {
            const float t = l / 0.5f;  // blue to yellow
            c = {t, t, 1 - t};
        } else {
            const float t = (l - 0.5f) / 0.5f;  // yellow to red
            c = {1, 1 - t, 0};
        }
        return Rgba{level(c[0]), level(c[1]), level(c[2]), 255};
    };
    auto filter = ThermalFilter::create();
    ASSERT_TRUE(filter);
    // The default offset of 1.0 puts the red band at the right edge of the picture.
    EXPECT_FLOAT_EQ(filter->vxOffset(), 1.0f);
    struct Case {
        float offset;
    };
    // At the default every pixel centre lies left of the red band; at 8.5/16 column 8 sits in
    // the band and the columns right of it pass unchanged.
    for (const Case& c : {Case{1.0f}, Case{texel(8, w)}}) {
        SCOPED_TRACE("offset " + std::to_string(c.offset));
        filter->setVxOffset(c.offset);
        auto out = filter->newImageByFilteringImage(greys);
        ASSERT_TRUE(out);
        gpu::test::expectImageNear(*out, w, h, [&](int x, int y) {
            const Rgba p = gpu::test::pixelAt(*greys, x, y);
            const float s = texel(x, w);
            // The band is 0.01 wide in texture space, narrower than a 1/16 column. So at most one
            // column turns red: column 8 at exactly the offset. Column 9 at 9.5/16 passes
            // unchanged.
            if (s < c.offset - 0.005f) return heat(p);
            if (s >= c.offset + 0.005f) return p;
            return Rgba{255, 0, 0, 255};
        });
    }
}

// On a flat picture every cell samples the same colour, so only the dot's shape is at stake.
TEST_F(EffectFilterPixelTest, HalftoneDotsFollowTheirFormula) {
    const int n = 16;
    struct Case {
        Rgba colour;
        float blackness;
    };
    auto filter = HalftoneFilter::create();
    ASSERT_TRUE(filter);
    // Before any draw the filter reports a resolution of 400 × 400. After the draw the assertion
    // below expects 4 × 4.
    EXPECT_EQ(filter->resolution(), (graphics::Size{400, 400}));
    for (const Case& c :
         {Case{{128, 60, 200, 255}, 1.1f}, Case{{255, 255, 255, 255}, 1.1f}, Case{{40, 90, 10, 255}, 0.5f}}) {
        SCOPED_TRACE("red " + std::to_string(c.colour.r));
        filter->setBlackness(c.blackness);
        auto out =
            filter->newImageByFilteringImage(gpu::test::makeImage(n, n, [&](int, int) { return c.colour; }));
        ASSERT_TRUE(out);
        // One cell per 4 × 4 pixels once the size is known.
        ASSERT_EQ(filter->resolution(), (graphics::Size{4, 4}));
        // hl is half a cell in texture units, 1/8. The angle a goes straight into std::cos and
        // std::sin, so it is −45 radians, not degrees.
        const float res = 4, hl = 1 / res / 2, a = -45;
        const float ca = std::cos(a), sa = std::sin(a);
        const float l = float(c.colour.r) / 255;
        // The dot radius grows as red darkens. For red 128 and blackness 1.1: l ≈ 0.502, so r ≈
        // 1.414 × 0.125 × 0.498 × 1.1 ≈ 0.097. White gives r = 0.
        const float r = std::sqrt(2.0f) * hl * (1 - l) * c.blackness;
        const float k = 1 + 0.3f / 2;
        // q is the squared-distance threshold of the dot's edge. e sets the half-width of the
        // smooth band around it.
        const float q = k * r * r - 0.3f * hl * hl / 2 - 0 * hl * hl;
        const float e = 0.2f * hl * hl;
        int checked = 0;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const float sx = texel(x, n), sy = texel(y, n);
                // Rotates the sample into cell space and scales it by res, so the integer parts of
                // tx and ty index the cell.
                const float tx = (ca * sx + sa * sy) * res, ty = (-sa * sx + ca * sy) * res;
                // Pixels on a cell boundary could fall either way in single precision.
                if (std::abs(tx - std::round(tx)) < 1e-3f || std::abs(ty - std::round(ty)) < 1e-3f) continue;
                // The cell's centre in rotated space. The next line rotates it back into texture
                // space with the inverse rotation.
                const float ux = std::floor(tx) / res + hl, uy = std::floor(ty) / res + hl;
                const float cx = ca * ux - sa * uy, cy = sa * ux + ca * uy;
                const float d = (cx - sx) * (cx - sx) + (cy - sy) * (cy - sy);
                // A smoothstep of the squared distance d across [q − e, q + e]: t is 0 inside the
                // dot and 1 outside it.
                const float g = std::clamp((d - (q - e)) / (2 * e), 0.0f, 1.0f);
                const float t = g * g * (3 - 2 * g);
                // Channels are scaled from 0.1 inside the dot up to 2.0 outside it. For example,
                // blue 200 outside becomes 200/255 × 2 ≈ 1.57, which clamps to 255.
                auto channel = [&](int v) { return level(float(v) / 255 * (0.1f + 1.9f * t)); };
                const Rgba want{channel(c.colour.r), channel(c.colour.g), channel(c.colour.b), 255};
                const Rgba got = gpu::test::pixelAt(*out, x, y);
                EXPECT_NEAR(got.r, want.r, 2) << x << "," << y;
                EXPECT_NEAR(got.g, want.g, 2) << x << "," << y;
                EXPECT_NEAR(got.b, want.b, 2) << x << "," << y;
                ++checked;
            }
        }
        // More than half the pixels must survive the boundary skip, so the test cannot pass by
        // skipping nearly everything.
        EXPECT_GT(checked, n * n / 2);
        out.reset();
    }
}

TEST_F(EffectFilterPixelTest, CrossStitchCrossesEachCellOverItsCornerColour) {
    const int w = 24, h = 18;
    const Rgba flat{100, 120, 140, 200};
    auto filter = CrossStitchFilter::create();
    ASSERT_TRUE(filter);
    // The default resolution is 480 × 640. After a draw it becomes the input's own size, 24 × 18.
    EXPECT_EQ(filter->resolution(), (graphics::Size{480, 640}));
    for (float size : {6.0f, 3.0f, 9.0f}) {
        SCOPED_TRACE("stitch " + std::to_string(size));
        filter->setStitchingSize(size);
        auto out =
            filter->newImageByFilteringImage(gpu::test::makeImage(w, h, [&](int, int) { return flat; }));
        ASSERT_TRUE(out);
        EXPECT_EQ(filter->resolution(), (graphics::Size{float(w), float(h)}));
        gpu::test::expectImageNear(*out, w, h, [&](int x, int y) {
            // The model works in pixel units at each pixel's centre, not in texture coordinates.
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const int rx = int(effects::test::glslMod(px, size)), ry = int(effects::test::glslMod(py, size));
            const float kx = std::floor(px / size) * size, ky = std::floor(py / size) * size;
            // A pixel is thread if it lies on either diagonal of its cell. With size 6, pixel (5,
            // 0) has rx = 5 and ry = 0, so it is off the main diagonal. On the other diagonal, 5 −
            // 0 equals int(0 + 5) − int(0.5) = 5, so it is thread.
            const bool thread = rx == ry || int(px) - int(kx) == int(ky + size - 1) - int(py);
            // Thread has a fixed colour, (51, 38, 13) after rounding.
            if (thread) return Rgba{level(0.2f), level(0.15f), level(0.05f), 255};
            auto bright = [](int v) { return level(float(v) / 255 * 1.4f); };
            // Elsewhere every channel, alpha included, is scaled by 1.4: (100, 120, 140, 200)
            // becomes (140, 168, 196, 255), because alpha's 280 clamps.
            return Rgba{bright(flat.r), bright(flat.g), bright(flat.b), bright(flat.a)};
        });
        out.reset();
    }
}

}  // namespace
