/*
 * Renders one noisy ramp picture through the toon lens (at default and small-preview settings) and
 * the quil lens, then checks each result against a reference chain built from `loopKernelBlur` and
 * the filters that follow the blur. A `Previous` carries that chain: the blur's stages, the filter
 * whose output is read, and owners of the filters in between. For each case the lens is rendered
 * first, then its reference chain is built, fed from a `PictureSource`, processed synchronously
 * and read back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/BlackAndWhiteFilter.h"
#include "effects/FaceInHoleFilter.h"
#include "effects/LSQuilLens.h"
#include "effects/LSToonLens.h"
#include "platform/gpu/PictureSource.h"
#include "platform/gpu/ToonFilter.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/platform/gpu/LoopKernelReference.h"

namespace {

using gpu::test::Rgba;

constexpr int kW = 64, kH = 48;

// A ramp across with noise on it: the blurred picture crosses every level of the toon's bands and
// the print's greys, and the noise draws outlines.
Rgba fixturePixel(int x, int y) {
    // The sum is never negative, so `% 61` gives 0..60 and the noise spans -30..30; at x=1, y=1 it
    // is 141 % 61 - 30 = -11.
    const int noise = (x * 37 + y * 91 + x * y * 13) % 61 - 30;
    auto level = [&](int base) { return std::clamp(base + noise, 0, 255); };
    // At the right edge x=63, so red is 252 plus noise, clamped to 255.
    return {level(x * 4), level(255 - x * 3 - y), level(y * 5), 255};
}

// The lens's blur as the loop read it, with what follows the blur in the lens.
struct Previous {
    gpu::test::LoopKernelBlur blur;
    // Null when building the chain failed; the assertion in the test catches that.
    std::shared_ptr<gpu::Filter> last;
    // Keeps a shared owner of filters in the middle of the chain for as long as this `Previous`
    // lives.
    std::vector<std::shared_ptr<gpu::FilterOutput>> keep;
};

const std::vector<float> kToonMultiples{0, -1, 1, -2, 2, -3, 3, -4, 4};
const std::vector<float> kToonWeights{0.2042f, 0.1802f, 0.1802f, 0.1238f, 0.1238f,
                                      0.0663f, 0.0663f, 0.0276f, 0.0276f};

Previous previousToon(float blurSize, float threshold) {
    Previous previous{gpu::test::loopKernelBlur(kToonMultiples, kToonWeights, blurSize, kW, kH), nullptr, {}};
    auto toon = gpu::ToonFilter::create();
    // An early return leaves `last` null.
    if (!previous.blur.across || !toon) return previous;
    toon->setThreshold(threshold);
    toon->setQuantizationLevels(10);
    previous.blur.across->addTarget(toon);
    previous.last = toon;
    return previous;
}

Previous previousQuil(const LSQuilLens& lens) {
    // Five taps whose weights also sum to 1.0, at blur size 1.0.
    Previous previous{
        gpu::test::loopKernelBlur({0, 1.3846153846f, -1.3846153846f, 3.2307692308f, -3.2307692308f},
                                  {0.2270270270f, 0.3162162162f, 0.3162162162f, 0.0702702703f, 0.0702702703f},
                                  1.0f, kW, kH),
        nullptr,
        {}};
    auto print = BlackAndWhiteFilter::create();
    auto faceInHole = FaceInHoleFilter::create();
    if (!previous.blur.across || !print || !faceInHole || !lens.pictureSource()) return previous;
    // Input 0 of the face-in-hole filter is the lens's own picture; input 1 is the blurred,
    // printed frame.
    lens.pictureSource()->addTarget(faceInHole, 0);
    previous.blur.across->addTarget(print);
    print->addTarget(faceInHole, 1);
    previous.keep.push_back(print);
    previous.last = faceInHole;
    return previous;
}

class BlurredLensesTest : public gpu::test::GlTest {};

// The blurs of these lenses are drawn as texel kernels; each must still give, pixel for pixel, what
// the lens gave when its kernels were read through one loop of uniform length.
TEST_F(BlurredLensesTest, EachLensGivesThePixelsOfItsLoopReadBlur) {
    ASSERT_TRUE(gpu::GlQueue::shared().filtersInSoftware()) << "blurs are drawn as kernels in software only";
    struct Case {
        std::string what;
        std::function<std::shared_ptr<LSLens>()> make;
        std::function<Previous(const LSLens&)> previous;
    };
    const Case cases[] = {
        {"toon", [] { return LSToonLens::create(); },
         [](const LSLens&) { return previousToon(0.75f, 0.2f); }},
        {"toon, small preview",
         [] {
             auto lens = LSToonLens::create();
             lens->sourceTarget();  // loads it
             lens->setPreviewImageDefault();
             return lens;
         },
         [](const LSLens&) { return previousToon(0.25f, 0.5f); }},
        {"quil", [] { return LSQuilLens::create(); },
         [](const LSLens& lens) { return previousQuil(static_cast<const LSQuilLens&>(lens)); }},
    };
    const auto picture = gpu::test::makeImage(kW, kH, fixturePixel);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto lens = c.make();
        const auto got = effects::test::renderThroughLens(*lens, picture);
        // Built after the lens has rendered, since the quil reference reads `pictureSource()` from
        // that lens.
        auto previous = c.previous(*lens);
        ASSERT_TRUE(got && previous.last);
        auto source = gpu::PictureSource::create(picture);
        // The picture enters at the blur's `down` stage; its `across` stage feeds the filters
        // wired above.
        source->addTarget(previous.blur.down);
        previous.last->prepareForImageCapture();
        source->synchronizedProcessImage();
        const auto expected = previous.last->newImageFromCurrentlyProcessedOutput();
        ASSERT_TRUE(expected);
        // A tolerance of 0 demands identical pixels.
        gpu::test::expectImageNear(
            *got, expected->pixelWidth(), expected->pixelHeight(),
            [&](int x, int y) { return gpu::test::pixelAt(*expected, x, y); }, 0);
    }
}

}  // namespace
