#include <gtest/gtest.h>

#include <cmath>

#include "platform/gpu/FastBlurFilter.h"
#include "tests/platform/gpu/CpuReference.h"

namespace gpu::test {
namespace {

// A picture with single bright texels and a hard edge, where a wrong weight or tap distance shows
// in every neighbour; wider than high so that swapped pass directions show too.
Rgba fixturePixel(int x, int y) {
    if ((x == 7 && y == 5) || (x == 20 && y == 9)) return {255, 255, 255, 255};
    return {x < 12 ? 200 : 20, (x * 9 + y * 17) % 256, y < 6 ? 40 : 220, 255};
}

// The nine-tap kernel applied down, then across, with clamped edges, one texel apart.
Colour nineTapAt(int w, int h, int x, int y) {
    Colour sum{};
    for (int j = -4; j <= 4; ++j) {
        for (int k = -4; k <= 4; ++k) {
            const auto c = texelAt(fixturePixel, w, h, x + k, y + j);
            const float weight =
                FastBlurFilter::kWeights[std::abs(j)] * FastBlurFilter::kWeights[std::abs(k)];
            for (int i = 0; i < 4; ++i) sum[i] += c[i] * weight;
        }
    }
    return sum;
}

// The five linear fetches of each pass, `spacing` texels apart: at wider spacings the merged
// fetches no longer land on the kernel's texels, so only this model predicts them.
Colour fiveFetchesAt(int w, int h, int x, int y, float spacing) {
    constexpr float kOffsets[5] = {0, 1.3846153846f, -1.3846153846f, 3.2307692308f, -3.2307692308f};
    constexpr float kFetchWeights[5] = {0.2270270270f, 0.3162162162f, 0.3162162162f, 0.0702702703f,
                                        0.0702702703f};
    auto down = [&](int px, int py) {
        Colour sum{};
        for (int k = 0; k < 5; ++k) {
            const auto c = sampleLinear(fixturePixel, w, h, (px + 0.5f) / float(w),
                                        (py + 0.5f + kOffsets[k] * spacing) / float(h));
            for (int i = 0; i < 4; ++i) sum[i] += c[i] * kFetchWeights[k];
        }
        // The first pass lands in an 8-bit framebuffer.
        return rgbaOf(sum);
    };
    Colour sum{};
    for (int k = 0; k < 5; ++k) {
        const auto c =
            sampleLinear(down, w, h, (x + 0.5f + kOffsets[k] * spacing) / float(w), (y + 0.5f) / float(h));
        for (int i = 0; i < 4; ++i) sum[i] += c[i] * kFetchWeights[k];
    }
    return sum;
}

class FastBlurFilterTest : public GlTest {};

TEST_F(FastBlurFilterTest, MatchesTheNineTapKernelAtOneAndTwoTexels) {
    constexpr int kW = 28, kH = 14;
    auto filter = FastBlurFilter::create();
    ASSERT_NE(filter, nullptr);
    EXPECT_FLOAT_EQ(filter->blurSize(), 1.0f);
    float weights = FastBlurFilter::kWeights[0];
    for (int k = 1; k < 5; ++k) weights += 2 * FastBlurFilter::kWeights[k];
    EXPECT_NEAR(weights, 1.0f, 1e-6f);
    auto out = filter->newImageByFilteringImage(makeImage(kW, kH, fixturePixel));
    ASSERT_NE(out, nullptr);
    expectImageNear(*out, kW, kH, [&](int x, int y) { return rgbaOf(nineTapAt(kW, kH, x, y)); });
    out.reset();

    filter->setBlurSize(2.0f);
    out = filter->newImageByFilteringImage(makeImage(kW, kH, fixturePixel));
    ASSERT_NE(out, nullptr);
    expectImageNear(*out, kW, kH, [&](int x, int y) { return rgbaOf(fiveFetchesAt(kW, kH, x, y, 2.0f)); });
}

}  // namespace
}  // namespace gpu::test
