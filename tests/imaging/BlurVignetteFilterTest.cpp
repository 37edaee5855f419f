#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/GaussianBlurFilter.h"
#include "imaging/UltraBlurFilter.h"
#include "imaging/VignetteFilter.h"
#include "tests/platform/gpu/GpuTestSupport.h"

namespace {

using gpu::test::Rgba;

// smoothstep as the shaders compute it, edges in either order.
double ramp(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

Rgba pattern(int x, int y) {
    return {(x * 37 + y * 11) % 256, (x * x + 3 * y * y) % 256, ((x ^ y) * 29) % 256, 255};
}

class BlurVignetteFilterTest : public gpu::test::GlTest {};

TEST_F(BlurVignetteFilterTest, BlurOfAFlatColourIsTheSameColour) {
    const auto flat = gpu::test::makeImage(24, 16, [](int, int) { return Rgba{200, 90, 40, 255}; });
    auto gaussian = GaussianBlurFilter::create();
    ASSERT_TRUE(gaussian);
    gaussian->setBlurSize(3.0f);
    auto ultra = UltraBlurFilter::create();
    ASSERT_TRUE(ultra);
    for (const std::shared_ptr<gpu::Filter>& filter :
         std::vector<std::shared_ptr<gpu::Filter>>{gaussian, ultra}) {
        SCOPED_TRACE(filter->className());
        auto out = filter->newImageByFilteringImage(flat);
        ASSERT_TRUE(out);
        gpu::test::expectImageNear(
            *out, 24, 16,
            [](int, int) {
                return Rgba{200, 90, 40, 255};
            },
            1);
    }
}

// On a software rasteriser the blur's taps are read as a kernel of texel-centre reads; the blur's
// own shaders, given as sources of a caller's (a comment apart), are drawn as they are written. Both
// give the same picture, for whole and fractional tap spacings and a turned input, but for the last
// bit of rounding: the filtered reads of the written shaders land a hair off the texel centres.
TEST_F(BlurVignetteFilterTest, KernelReadsGiveTheBlurShadersOwnPicture) {
    const auto input = gpu::test::makeImage(40, 28, pattern);
    const std::string vertex = std::string(GaussianBlurFilter::kVertexShader) + "// as written\n";
    const std::string fragment = std::string(GaussianBlurFilter::kFragmentShader) + "// as written\n";
    for (const float blurSize : {1.0f, 1.5f, 2.0f, 3.0f}) {
        for (const auto rotation : {gpu::Rotation::None, gpu::Rotation::RotateRight}) {
            SCOPED_TRACE(testing::Message() << "blurSize " << blurSize << ", rotation " << int(rotation));
            auto kernel = GaussianBlurFilter::create();
            auto written = GaussianBlurFilter::create(vertex, fragment, vertex, fragment);
            ASSERT_TRUE(kernel && written);
            for (const auto& filter : {kernel, written}) {
                filter->setBlurSize(blurSize);
                filter->setInputRotation(rotation, 0);
            }
            auto fromKernel = kernel->newImageByFilteringImage(input);
            auto asWritten = written->newImageByFilteringImage(input);
            ASSERT_TRUE(fromKernel && asWritten);
            const auto expected = asWritten->convertedTo(graphics::PixelFormat::RGBA);
            gpu::test::expectImageNear(
                *fromKernel, expected->pixelWidth(), expected->pixelHeight(),
                [&](int x, int y) { return gpu::test::pixelAt(*expected, x, y); }, 1);
        }
    }
}

// A CPU model of the whole selective blur on a square picture: nine taps two texels apart, across
// then down (8-bit between the passes, edges clamped), then the mix by distance from the circle.
TEST_F(BlurVignetteFilterTest, SelectiveBlurMatchesItsFormula) {
    const int n = 32;
    const auto input = gpu::test::makeImage(n, n, pattern);
    const double weights[9] = {0.05, 0.09, 0.12, 0.15, 0.18, 0.15, 0.12, 0.09, 0.05};
    auto pass = [&](const std::vector<std::array<double, 4>>& in, bool across) {
        std::vector<std::array<double, 4>> out(in.size());
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                std::array<double, 4> sum{};
                for (int i = 0; i < 9; ++i) {
                    const int sx = across ? std::clamp(x + 2 * (i - 4), 0, n - 1) : x;
                    const int sy = across ? y : std::clamp(y + 2 * (i - 4), 0, n - 1);
                    for (int c = 0; c < 4; ++c) sum[c] += in[sy * n + sx][c] * weights[i];
                }
                for (int c = 0; c < 4; ++c) out[y * n + x][c] = std::round(sum[c]);
            }
        }
        return out;
    };
    std::vector<std::array<double, 4>> source(n * n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const Rgba p = pattern(x, y);
            source[y * n + x] = {double(p.r), double(p.g), double(p.b), double(p.a)};
        }
    }
    const auto blurred = pass(pass(source, true), false);

    auto filter = UltraBlurFilter::create();
    ASSERT_TRUE(filter);
    const graphics::Point centre{0.3f, 0.6f};
    const float radius = 0.3f, edge = 0.15f;
    filter->setExcludeCirclePoint(centre);
    filter->setExcludeCircleRadius(radius);
    filter->setExcludeBlurSize(edge);
    auto out = filter->newImageByFilteringImage(input);
    ASSERT_TRUE(out);
    EXPECT_FLOAT_EQ(filter->aspectRatio(), 1.0f);
    gpu::test::expectImageNear(
        *out, n, n,
        [&](int x, int y) {
            const double d = std::hypot((x + 0.5) / n - centre.x, (y + 0.5) / n - centre.y);
            const double t = ramp(radius - edge, radius, d);
            const auto& b = blurred[y * n + x];
            const auto& s = source[y * n + x];
            auto mix = [&](int c) { return int(std::lround(s[c] * (1 - t) + b[c] * t)); };
            return Rgba{mix(0), mix(1), mix(2), mix(3)};
        },
        3);
}

TEST_F(BlurVignetteFilterTest, DefaultCircleIsSharpInsideBlurredOutsideAndMixedOnItsEdge) {
    // Stripes two pixels wide: the blur turns them a middle grey, the sharp picture keeps them.
    const int n = 64;
    auto stripe = [](int x, int) {
        const int v = (x / 2) % 2 ? 255 : 0;
        return Rgba{v, v, v, 255};
    };
    const auto stripes = gpu::test::makeImage(n, n, stripe);
    auto filter = UltraBlurFilter::create();
    ASSERT_TRUE(filter);
    auto out = filter->newImageByFilteringImage(stripes);
    ASSERT_TRUE(out);
    // How far a pixel of the centre row moved from the sharp picture.
    auto change = [&](int x) { return std::abs(gpu::test::pixelAt(*out, x, 32).r - stripe(x, 32).r); };
    EXPECT_LE(change(36), 2);   // about 0.07 widths from the centre: sharp
    EXPECT_GT(change(41), 25);  // about 0.15: on the soft edge
    EXPECT_LT(change(41), 105);
    EXPECT_GE(change(45), 110);  // about 0.21: blurred
}

TEST_F(BlurVignetteFilterTest, AspectRatioFollowsTheUprightInputUntilSetByHand) {
    auto filter = UltraBlurFilter::create();
    ASSERT_TRUE(filter);
    filter->setInputSize({480, 640}, 0);
    EXPECT_NEAR(filter->aspectRatio(), 1.3333f, 1e-4);
    filter->setInputSize({0, 0}, 0);
    EXPECT_NEAR(filter->aspectRatio(), 1.3333f, 1e-4);
    EXPECT_EQ(filter->getInputTextureSize(), (graphics::Size{0, 0}));
    filter->setInputSize({200, 100}, 0);
    EXPECT_NEAR(filter->aspectRatio(), 0.5f, 1e-6);
    // A camera frame stored on its side is measured upright, where the circle is drawn.
    filter->setInputRotation(gpu::Rotation::RotateRight, 0);
    EXPECT_NEAR(filter->aspectRatio(), 2.0f, 1e-6);
    filter->setAspectRatio(0.8f);
    filter->setInputSize({480, 640}, 0);
    filter->setInputRotation(gpu::Rotation::None, 0);
    EXPECT_FLOAT_EQ(filter->aspectRatio(), 0.8f);
}

TEST_F(BlurVignetteFilterTest, VignetteDarkensTowardsTheEdgesAndIsAlwaysOpaque) {
    const int w = 40, h = 30;
    const auto input = gpu::test::makeImage(w, h, [](int x, int y) {
        return Rgba{220, 120 + x, 60 + y, 128};
    });
    auto filter = VignetteFilter::create();
    ASSERT_TRUE(filter);
    EXPECT_FLOAT_EQ(filter->vignetteStart(), 0.3f);
    EXPECT_FLOAT_EQ(filter->vignetteEnd(), 0.75f);
    auto out = filter->newImageByFilteringImage(input);
    ASSERT_TRUE(out);
    // Distances in texture coordinates: on this wide frame the darkening follows an ellipse.
    gpu::test::expectImageNear(*out, w, h, [&](int x, int y) {
        const double d = std::hypot((x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5);
        const double f = ramp(0.75, 0.3, d);
        return Rgba{int(std::lround(220 * f)), int(std::lround((120 + x) * f)),
                    int(std::lround((60 + y) * f)), 255};
    });
    const Rgba centre = gpu::test::pixelAt(*out, w / 2, h / 2);
    EXPECT_EQ(centre.r, 220);
    EXPECT_EQ(centre.a, 255);
    const std::pair<int, int> corners[] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
    for (const auto& [x, y] : corners) {
        EXPECT_LE(gpu::test::pixelAt(*out, x, y).r, 15) << x << "," << y;
    }
}

}  // namespace
