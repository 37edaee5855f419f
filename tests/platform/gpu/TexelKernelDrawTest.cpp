#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/gpu/PictureSource.h"
#include "platform/gpu/ShaderFilter.h"
#include "platform/gpu/TexelKernel.h"
#include "platform/gpu/TwoPassFilter.h"
#include "tests/platform/gpu/GpuTestSupport.h"

namespace gpu::test {
namespace {

// How a texel kernel was read before its programs were made per texel count: one loop over the
// largest kernel, cut short by a uniform count. Every kernel program must give its pixels exactly.
const char* const kLoopKernelShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp vec2 texelStep;
uniform highp float tapOffsets[17];
uniform highp float tapWeights[17];
uniform int tapCount;
void main() {
    highp vec4 sum = vec4(0.0);
    for (int i = 0; i < 17; ++i) {
        if (i >= tapCount) break;
        sum += texture2D(inputImageTexture, textureCoordinate + texelStep * tapOffsets[i]) * tapWeights[i];
    }
    gl_FragColor = sum;
}
)";

const std::vector<float> kMultiples{0, -1, 1, -2, 2, -3, 3, -4, 4};
const std::vector<float> kWeights{0.2042f, 0.1802f, 0.1802f, 0.1238f, 0.1238f,
                                  0.0663f, 0.0663f, 0.0276f, 0.0276f};

// Nine taps `spacing` texels apart, down and then across.
class NineTapBlur : public TwoPassFilter {
public:
    static std::shared_ptr<NineTapBlur> create(float spacing) {
        std::shared_ptr<NineTapBlur> blur(new NineTapBlur());
        blur->spacing_ = spacing;
        if (!blur->initWithShaders(kDefaultVertexShader, kPassthroughFragmentShader, kDefaultVertexShader,
                                   kPassthroughFragmentShader, nullptr))
            return nullptr;
        return blur;
    }
    AxisTaps tapsOf(int pass) const {
        const auto offsets = texelOffsets(pass);
        return {{offsets.x * spacing_, offsets.y * spacing_}, kMultiples, kWeights};
    }

protected:
    std::optional<AxisTaps> axisTaps(int pass) const override { return tapsOf(pass); }

private:
    float spacing_ = 1;
};

// One pass read through the loop above.
std::shared_ptr<ShaderFilter> loopPass(const TexelKernel& kernel) {
    auto pass = ShaderFilter::create(kLoopKernelShader);
    if (!pass) return nullptr;
    pass->setReadsWholeTexels(0, true);
    pass->setPoint(kernel.texelStep, "texelStep");
    pass->setFloatArray(kernel.offsets, "tapOffsets");
    pass->setFloatArray(kernel.weights, "tapWeights");
    pass->setInteger(int(kernel.offsets.size()), "tapCount");
    return pass;
}

Rgba fixturePixel(int x, int y) {
    return {(x * 37 + y * 11) % 256, (x * x + y * 53) % 256, (x * y * 7 + 90) % 256, (x * 5 + y * 3) % 256};
}

class TexelKernelDrawTest : public GlTest {};

TEST_F(TexelKernelDrawTest, EveryKernelSizeGivesThePixelsOfTheLoopItReplaced) {
    ASSERT_TRUE(GlQueue::shared().filtersInSoftware())
        << "wider kernels are drawn on software renderers only";
    constexpr int kW = 41, kH = 23;
    const auto picture = makeImage(kW, kH, fixturePixel);
    struct Case {
        float spacing;
        size_t texels;  // the arithmetic form beyond sixteen
    };
    for (const auto& c :
         {Case{0.25f, 3}, Case{0.5f, 5}, Case{0.75f, 7}, Case{1, 9}, Case{1.5f, 13}, Case{2.2f, 17}}) {
        auto blur = NineTapBlur::create(c.spacing);
        ASSERT_NE(blur, nullptr);
        blur->setInputSize({float(kW), float(kH)}, 0);
        const auto down = TexelKernel::expand(blur->tapsOf(0), kW, kH);
        const auto across = TexelKernel::expand(blur->tapsOf(1), kW, kH);
        ASSERT_TRUE(down && across) << c.spacing;
        EXPECT_EQ(down->offsets.size(), c.texels) << c.spacing;
        auto first = loopPass(*down), second = loopPass(*across);
        ASSERT_TRUE(first && second);
        auto source = PictureSource::create(picture);
        source->addTarget(first);
        first->addTarget(second);
        source->synchronizedProcessImage();
        const auto expected = second->newImageFromCurrentlyProcessedOutput();
        const auto got = blur->newImageByFilteringImage(picture);
        ASSERT_TRUE(expected && got);
        expectImageNear(
            *got, kW, kH, [&](int x, int y) { return pixelAt(*expected, x, y); }, 0);
    }
}

}  // namespace
}  // namespace gpu::test
