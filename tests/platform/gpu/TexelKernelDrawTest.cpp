/*
 * Checks that the blur drawn from an expanded texel kernel matches, exactly, the same blur drawn
 * by a loop-based reference filter. AxisBlur is a two-pass filter with passthrough shaders that
 * reports its taps through axisTaps. TexelKernel::expand turns those taps into reads at texel
 * offsets; each case first checks how many reads result and then compares the two renders pixel
 * for pixel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gpu/PictureSource.h"
#include "platform/gpu/TexelKernel.h"
#include "platform/gpu/TwoPassFilter.h"
#include "tests/platform/gpu/GpuTestSupport.h"
#include "tests/platform/gpu/LoopKernelReference.h"

namespace gpu::test {
namespace {

// Symmetric taps 0, ±1 … ±4; the weights pair up with them and sum to 0.2042 + 2 × 0.3979 = 1.0.
const std::vector<float> kMultiples{0, -1, 1, -2, 2, -3, 3, -4, 4};
const std::vector<float> kWeights{0.2042f, 0.1802f, 0.1802f, 0.1238f, 0.1238f,
                                  0.0663f, 0.0663f, 0.0276f, 0.0276f};

// Taps `spacing` texels apart, down and then across.
class AxisBlur : public TwoPassFilter {
public:
    // The fields are filled before initWithShaders; a failed init yields nullptr rather than a
    // half-built filter.
    static std::shared_ptr<AxisBlur> create(std::vector<float> multiples, std::vector<float> weights,
                                            float spacing) {
        std::shared_ptr<AxisBlur> blur(new AxisBlur());
        blur->multiples_ = std::move(multiples);
        blur->weights_ = std::move(weights);
        blur->spacing_ = spacing;
        if (!blur->initWithShaders(kDefaultVertexShader, kPassthroughFragmentShader, kDefaultVertexShader,
                                   kPassthroughFragmentShader, nullptr))
            return nullptr;
        return blur;
    }
    // Scales the pass's texel offsets by spacing_, so one spacing value widens both passes alike.
    AxisTaps tapsOf(int pass) const {
        const auto offsets = texelOffsets(pass);
        return {{offsets.x * spacing_, offsets.y * spacing_}, multiples_, weights_};
    }

protected:
    std::optional<AxisTaps> axisTaps(int pass) const override { return tapsOf(pass); }

private:
    std::vector<float> multiples_, weights_;
    float spacing_ = 1;
};

Rgba fixturePixel(int x, int y) {
    return {(x * 37 + y * 11) % 256, (x * x + y * 53) % 256, (x * y * 7 + 90) % 256, (x * 5 + y * 3) % 256};
}

class TexelKernelDrawTest : public GlTest {};

// Counts follow from the spacing: 0.5 puts the outer taps at ±2 texels and the half-texel taps
// between them, giving reads at −2 … 2, five in all; 1 keeps one read per tap, nine.
TEST_F(TexelKernelDrawTest, EveryKernelSizeGivesThePixelsOfTheLoopItReplaced) {
    ASSERT_TRUE(GlQueue::shared().filtersInSoftware())
        << "wider kernels are drawn on software renderers only";
    constexpr int kW = 41, kH = 23;
    const auto picture = makeImage(kW, kH, fixturePixel);
    struct Case {
        float spacing;
        size_t texels;  // the arithmetic form beyond sixteen
        std::vector<float> multiples = kMultiples, weights = kWeights;
    };
    const Case cases[] = {
        {0.25f, 3},
        {0.5f, 5},
        {0.75f, 7},
        {1, 9},
        {1.5f, 13},
        {2.2f, 17},
        {1, 4, {0, 1, 2, 3}, {0.4f, 0.3f, 0.2f, 0.1f}},  // to one side: an even count
    };
    for (const auto& c : cases) {
        auto blur = AxisBlur::create(c.multiples, c.weights, c.spacing);
        ASSERT_NE(blur, nullptr);
        blur->setInputSize({float(kW), float(kH)}, 0);
        const auto kernel = TexelKernel::expand(blur->tapsOf(0), kW, kH);
        ASSERT_TRUE(kernel) << c.spacing;
        EXPECT_EQ(kernel->offsets.size(), c.texels) << c.spacing;
        const auto loop = loopKernelBlur(c.multiples, c.weights, c.spacing, kW, kH);
        ASSERT_TRUE(loop.down && loop.across);
        // The reference is pushed from the picture through loop.down into loop.across
        // synchronously, then read back from across; the last argument 0 to expectImageNear allows
        // no difference at all.
        auto source = PictureSource::create(picture);
        source->addTarget(loop.down);
        source->synchronizedProcessImage();
        const auto expected = loop.across->newImageFromCurrentlyProcessedOutput();
        const auto got = blur->newImageByFilteringImage(picture);
        ASSERT_TRUE(expected && got);
        expectImageNear(
            *got, kW, kH, [&](int x, int y) { return pixelAt(*expected, x, y); }, 0);
    }
}

}  // namespace
}  // namespace gpu::test
