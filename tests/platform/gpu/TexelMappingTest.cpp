/*
 * Tests two CPU-side helpers without a GL fixture. mapsPixelsOntoTexels decides from texture
 * coordinates and sizes whether output pixel centres fall on input texel centres.
 * TexelKernel::expand rewrites axis taps that land between texels as reads at texel offsets with
 * new weights. The kernel is checked against a CPU model of linear filtering along one row, and
 * the last test pins the inputs for which expand returns no value.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/gpu/Rotation.h"
#include "platform/gpu/TexelKernel.h"
#include "platform/gpu/TexelMapping.h"

namespace gpu {
namespace {

// The crop cases turn on where the region starts: 0.125 × 1280 = 160 whole texels, but 0.125 ×
// 1282 = 160.25 starts inside a texel.
TEST(TexelMappingTest, OnlyTexelForPixelDrawsPutPixelsOnTexelCentres) {
    struct Case {
        const char* what;
        std::array<float, 8> coordinates;
        int inW, inH, outW, outH;
        bool aligned;
    };
    const auto full = textureCoordinatesForRotation(Rotation::None);
    const auto turned = textureCoordinatesForRotation(Rotation::RotateRight);
    const auto flipped = textureCoordinatesForRotation(Rotation::FlipHorizontal);
    const Case cases[] = {
        {"same size", full, 64, 48, 64, 48, true},
        {"turned onto its side", turned, 64, 48, 48, 64, true},
        {"flipped", flipped, 64, 48, 64, 48, true},
        {"scaled down", full, 64, 48, 32, 24, false},
        {"turned without swapping the size", turned, 64, 48, 64, 48, false},
        {"crop on whole texels",
         textureCoordinatesForRegion(graphics::Rect::make(0.125f, 0, 0.75f, 1), Rotation::None), 1280, 720,
         960, 720, true},
        {"crop starting inside a texel",
         textureCoordinatesForRegion(graphics::Rect::make(0.125f, 0, 0.75f, 1), Rotation::None), 1282, 720,
         961, 720, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapsPixelsOntoTexels(c.coordinates, c.inW, c.inH, c.outW, c.outH), c.aligned) << c.what;
}

// The linear-filtered value between texels of a row, as the filtered read gives it, edges clamped.
float linearAt(const std::vector<float>& row, float texels) {
    const float below = std::floor(texels);
    const float f = texels - below;
    auto at = [&](long i) { return row[size_t(std::clamp<long>(i, 0, long(row.size()) - 1))]; };
    return at(long(below)) * (1 - f) + at(long(below) + 1) * f;
}

TEST(TexelKernelTest, TexelCentreReadsAddUpToTheFilteredTaps) {
    std::vector<float> row;
    // A spike of 50 at i = 20 makes any misplaced offset or weight show up in the sums.
    for (int i = 0; i < 40; ++i) row.push_back(float((i * 37) % 11) + (i == 20 ? 50.0f : 0.0f));
    const AxisTaps nine{{0, 0},
                        {-4, -3, -2, -1, 0, 1, 2, 3, 4},
                        {0.05f, 0.09f, 0.12f, 0.15f, 0.18f, 0.15f, 0.12f, 0.09f, 0.05f}};
    struct Case {
        float texelsPerStep;
        size_t texels;  // reads after merging
    };
    // Whole steps keep their nine reads; fractional ones read between one and two texels a tap.
    for (const auto& c :
         {Case{1, 9}, Case{2, 9}, Case{0.75f, 7}, Case{1.5f, 13}, Case{8.0f / 3, 15}, Case{-1.5f, 13}}) {
        AxisTaps taps = nine;
        // The step is given in normalised units, texelsPerStep / 40 for the 40-wide row, while the
        // expected texelStep stays one texel, 1 / 40.
        taps.step = {c.texelsPerStep / 40, 0};
        const auto kernel = TexelKernel::expand(taps, 40, 7);
        ASSERT_TRUE(kernel.has_value()) << c.texelsPerStep;
        EXPECT_EQ(kernel->offsets.size(), c.texels) << c.texelsPerStep;
        EXPECT_FLOAT_EQ(kernel->texelStep.x, 1.0f / 40);
        // Centres 0 and 39 exercise the edge clamping on both sides.
        for (int centre : {0, 3, 20, 39}) {
            float filtered = 0, expanded = 0;
            for (size_t i = 0; i < taps.multiples.size(); ++i)
                filtered +=
                    taps.weights[i] * linearAt(row, float(centre) + taps.multiples[i] * c.texelsPerStep);
            for (size_t i = 0; i < kernel->offsets.size(); ++i)
                expanded += kernel->weights[i] * linearAt(row, float(centre) + kernel->offsets[i]);
            EXPECT_NEAR(expanded, filtered, 1e-4f) << "step " << c.texelsPerStep << " at " << centre;
        }
    }
}

// A step along both axes, and a zero step, give no kernel.
TEST(TexelKernelTest, DiagonalStepsAndTooWideKernelsAreLeftToFiltering) {
    AxisTaps taps{{0.1f, 0.1f}, {-1, 0, 1}, {0.25f, 0.5f, 0.25f}};
    EXPECT_FALSE(TexelKernel::expand(taps, 10, 10).has_value());
    taps.step = {0, 0};
    EXPECT_FALSE(TexelKernel::expand(taps, 10, 10).has_value());
    // In a 10-high image a step of 0.35 is 3.5 texels, so the taps at ±3.5 each split over two
    // texels, giving −4, −3, 0, 3, 4.
    taps.step = {0, 0.35f};  // along y: 3.5 texels a step
    const auto down = TexelKernel::expand(taps, 10, 10);
    ASSERT_TRUE(down.has_value());
    EXPECT_FLOAT_EQ(down->texelStep.y, 0.1f);
    EXPECT_EQ(down->offsets, (std::vector<float>{-4, -3, 0, 3, 4}));
    // 18 taps 1.5 steps apart reach 25.5 texels from the centre at one texel a step, too wide to
    // expand.
    std::vector<float> many(18), weights(18, 1.0f / 18);
    for (int i = 0; i < 18; ++i) many[size_t(i)] = float(i) * 1.5f;
    EXPECT_FALSE(TexelKernel::expand({{0.1f, 0}, many, weights}, 10, 10).has_value());
}

}  // namespace
}  // namespace gpu
