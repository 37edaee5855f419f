/*
 * Checks the stock effect lenses from outside: ten of them go through the shared lifecycle suite,
 * and the other tests build lenses by registry name or `create()`, render generated pictures
 * through them with `renderThroughLens`, change the single value and compare filter parameters,
 * read-back values and pixels with numbers worked out here. `checkLifecycle` runs one fixed
 * sequence for the crosshatch, posterize and two lookup lenses: render, per-lens checks, render
 * again, duplicate and compare, unload, render once more. Each lens's mapping from value to
 * parameter is pinned down by three cases at −1, 0 and 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "effects/LSAdaptiveThresholdLens.h"
#include "effects/LSCrossHatchLens.h"
#include "effects/LSEmboseLens.h"
#include "effects/LSOstrelleLens.h"
#include "effects/LSPosterizeLens.h"
#include "effects/LSSaturationLens.h"
#include "effects/LSSepiaLens.h"
#include "effects/LSSoftEleganceLens.h"
#include "effects/LSToonLens.h"
#include "effects/LSValueLens.h"
#include "imaging/LSSimpleLookupLens.h"
#include "platform/foundation/ClassRegistry.h"
#include "tests/effects/EffectLensLifecycle.h"
#include "tests/effects/EffectTestSupport.h"

namespace {

using effects::test::EffectLensLifecycleTest;
using effects::test::LensCase;
using gpu::test::Rgba;

// Two lenses are not among them, because not every value reads back as it was given (see their
// own tests below): the crosshatch lens's lowest value asks for a spacing below one pixel, which
// the filter raises, and the posterize lens cuts its levels to a whole number.
const LensCase kStockLenses[] = {
    {"LSInvertLens", false, true, std::nullopt}, {"LSSobelEdgeDetectionLens", false, true, std::nullopt},
    {"LSSketchLens", false, true, std::nullopt}, {"LSToonLens", false, true, 0.0f},
    {"LSSepiaLens", false, true, 1.0f},          {"LSSaturationLens", false, true, std::nullopt},
    {"LSCGALens", false, true, std::nullopt},    {"LSAdaptiveThresholdLens", false, true, 1.0f / 3},
    {"LSEmboseLens", false, true, -0.5f},        {"LSValueLens", false, false, 0.0f},
};

// Each row of `kStockLenses` becomes one instance of every test in `EffectLensLifecycleTest`,
// named by `lensCaseName`.
INSTANTIATE_TEST_SUITE_P(StockLenses, EffectLensLifecycleTest, ::testing::ValuesIn(kStockLenses),
                         effects::test::lensCaseName);

template <class T>
std::shared_ptr<T> makeLens(const char* name) {
    // Builds the lens from its class name through the shared registry; callers assert the result
    // before using it.
    return foundation::ClassRegistry::shared().make<T>(name);
}

class StockLensTest : public gpu::test::GlTest {};

// Each channel steps by a different multiplier modulo 256, so neighbouring pixels differ in every
// channel; pixel (1, 0) is {60, 19, 17, 255}.
graphics::ImagePtr colourful(int w, int h) {
    return gpu::test::makeImage(w, h, [](int x, int y) {
        return Rgba{(x * 53 + 7) % 256, (y * 41 + 19) % 256, (x * 17 + y * 23) % 256, 255};
    });
}

// A parameter of the lens's filter; NaN while the lens has none.
template <class Lens, class Get>
std::function<float(LSLens&)> heldBy(Get get) {
    return [get](LSLens& lens) {
        // The reference cast throws `std::bad_cast` if a case pairs a getter with the wrong lens
        // class.
        const auto filter = dynamic_cast<Lens&>(lens).effectFilter();
        // NaN makes the caller's `EXPECT_NEAR` fail, so a lens that has not built its filter yet
        // cannot pass by accident.
        return filter ? get(*filter) : std::numeric_limits<float>::quiet_NaN();
    };
}

TEST_F(StockLensTest, ValuesMapOntoTheirFilterParameters) {
    struct Case {
        const char* lens;
        float value;
        float parameter;  // what the filter holds afterwards
        // What `singleValue()` returns afterwards; it differs from `value` only where the filter
        // raised or cut the parameter.
        float readBack;
        std::function<float(LSLens&)> held;
    };
    const auto toon = heldBy<LSToonLens>([](const auto& f) { return f.threshold(); });
    const auto sepia = heldBy<LSSepiaLens>([](const auto& f) { return f.intensity(); });
    const auto hatch = heldBy<LSCrossHatchLens>([](const auto& f) { return f.spacing(); });
    const auto blur = heldBy<LSAdaptiveThresholdLens>([](const auto& f) { return f.blurSize(); });
    const auto emboss = heldBy<LSEmboseLens>([](const auto& f) { return f.intensity(); });
    const auto levels = heldBy<LSPosterizeLens>([](const auto& f) { return float(f.colorLevels()); });
    const auto brightness = heldBy<LSValueLens>([](const auto& f) { return f.brightness(); });
    // The three cases per lens fix a linear map: toon threshold 0.2 + 0.1 v, sepia 0.5 + 0.5 v,
    // spacing 0.05 + 0.05 v, blur 1.5 + 1.5 v, emboss 2 + 2 v, levels 6 + 5 v, brightness v. Read
    // back through its inverse, spacing 0.005 gives (0.005 − 0.05) / 0.05 = −0.9, and 8 levels
    // give (8 − 6) / 5 = 0.4.
    const Case cases[] = {
        {"LSToonLens", -1, 0.1f, -1, toon},
        {"LSToonLens", 0, 0.2f, 0, toon},
        {"LSToonLens", 1, 0.3f, 1, toon},
        {"LSSepiaLens", -1, 0, -1, sepia},
        {"LSSepiaLens", 0, 0.5f, 0, sepia},
        {"LSSepiaLens", 1, 1, 1, sepia},
        // The picture below is 200 pixels wide: spacing 0 becomes one pixel, 0.005.
        {"LSCrossHatchLens", -1, 0.005f, -0.9f, hatch},
        {"LSCrossHatchLens", 0, 0.05f, 0, hatch},
        {"LSCrossHatchLens", 1, 0.1f, 1, hatch},
        {"LSAdaptiveThresholdLens", -1, 0, -1, blur},
        {"LSAdaptiveThresholdLens", 0, 1.5f, 0, blur},
        {"LSAdaptiveThresholdLens", 1, 3, 1, blur},
        {"LSEmboseLens", -1, 0, -1, emboss},
        {"LSEmboseLens", 0, 2, 0, emboss},
        {"LSEmboseLens", 1, 4, 1, emboss},
        {"LSPosterizeLens", -1, 1, -1, levels},
        {"LSPosterizeLens", 0, 6, 0, levels},
        {"LSPosterizeLens", 1, 11, 1, levels},
        {"LSPosterizeLens", 0.55f, 8, 0.4f, levels},  // 8.75 levels cut to 8
        // Below −1 the levels would fall under 1 (and from −1.4 under 0): they stay at 1.
        {"LSPosterizeLens", -1.2f, 1, -1, levels},
        {"LSPosterizeLens", -1.4f, 1, -1, levels},
        {"LSPosterizeLens", -3, 1, -1, levels},
        {"LSPosterizeLens", -1e30f, 1, -1, levels},
        {"LSPosterizeLens", std::numeric_limits<float>::quiet_NaN(), 1, -1, levels},
        {"LSValueLens", -1, -1, -1, brightness},
        {"LSValueLens", 0, 0, 0, brightness},
        {"LSValueLens", 1, 1, 1, brightness},
    };
    // At 200 pixels wide one pixel is 0.005 of the width, the floor the crosshatch spacing case
    // expects.
    const auto picture = colourful(200, 20);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lens << " at " << c.value);
        auto lens = makeLens<LSLens>(c.lens);
        ASSERT_TRUE(lens);
        // Rendering comes first so that the lens holds a filter for `held` to read; without one it
        // yields NaN.
        ASSERT_TRUE(effects::test::renderThroughLens(*lens, picture));
        lens->singleValueChanged(c.value);
        EXPECT_NEAR(c.held(*lens), c.parameter, 1e-6f);
        EXPECT_NEAR(lens->singleValue(), c.readBack, 1e-5f);
    }
}

// A toon lens loads with blur 0.75 and threshold 0.2, and the preview default swaps in 0.25 and
// 0.5; the quantization stays at 10 in both.
TEST_F(StockLensTest, LoadingSetsTheLensesOwnParametersAndThePreviewItsOwn) {
    auto toon = LSToonLens::create();
    toon->forcelyLoadLens();
    auto filter = toon->effectFilter();
    ASSERT_TRUE(filter);
    EXPECT_FLOAT_EQ(filter->blurSize(), 0.75f);
    EXPECT_FLOAT_EQ(filter->threshold(), 0.2f);
    EXPECT_FLOAT_EQ(filter->quantizationLevels(), 10);
    toon->setPreviewImageDefault();
    EXPECT_FLOAT_EQ(filter->blurSize(), 0.25f);
    EXPECT_FLOAT_EQ(filter->threshold(), 0.5f);
    EXPECT_FLOAT_EQ(filter->quantizationLevels(), 10);

    auto saturation = makeLens<LSLens>("LSSaturationLens");
    saturation->forcelyLoadLens();
    EXPECT_FLOAT_EQ(
        std::dynamic_pointer_cast<gpu::SaturationFilter>(saturation->singleFilter())->saturation(), 2);

    // The stock defaults these lenses rely on.
    auto hatch = LSCrossHatchLens::create();
    hatch->forcelyLoadLens();
    EXPECT_FLOAT_EQ(hatch->effectFilter()->spacing(), 0.03f);
    EXPECT_FLOAT_EQ(hatch->effectFilter()->lineWidth(), 0.003f);
    // The loaded spacing 0.03 reads back as (0.03 − 0.05) / 0.05 = −0.4.
    EXPECT_NEAR(hatch->singleValue(), -0.4f, 1e-6f);
    auto sepia = LSSepiaLens::create();
    // Sepia and emboss are read straight after `create()`, without a load.
    EXPECT_FLOAT_EQ(sepia->singleValue(), 1);
    auto emboss = LSEmboseLens::create();
    EXPECT_FLOAT_EQ(emboss->singleValue(), -0.5f);
}

// 16 × 4, each column its own grey, so that each level of the posterize shows.
Rgba rampPixel(int x, int) {
    // Column 15 reaches 255 in red; green mirrors red, and blue is three times red modulo 256.
    const int g = x * 17;
    return {g, 255 - g, (g * 3) % 256, 255};
}

TEST_F(StockLensTest, PosterizeLensDrawsItsLevels) {
    struct Case {
        float value;
        float levels;
    };
    // −2 would be −4 levels and is held at 1, like −1; 0.55 gives 8.75, cut to 8.
    const Case cases[] = {{-1, 1}, {-2, 1}, {0, 6}, {0.55f, 8}, {1, 11}};
    const auto input = gpu::test::makeImage(16, 4, rampPixel);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        auto lens = LSPosterizeLens::create();
        lens->forcelyLoadLens();
        lens->singleValueChanged(c.value);
        auto out = effects::test::renderThroughLens(*lens, input);
        ASSERT_TRUE(out);
        gpu::test::expectImageNear(*out, 16, 4, [&](int x, int y) {
            const Rgba in = rampPixel(x, y);
            auto cut = [&](int v) {
                // Rounds each channel to the nearest of `levels` steps. With 6 levels, 34 gives
                // 34/255 × 6 + 0.5 = 1.3, floor 1, then 1/6 × 255 = 42.5, rounded to 43; alpha 255
                // stays 255.
                return int(std::lround(std::floor(float(v) / 255 * c.levels + 0.5f) / c.levels * 255));
            };
            return Rgba{cut(in.r), cut(in.g), cut(in.b), cut(in.a)};
        });
    }
}

TEST_F(StockLensTest, AdaptiveThresholdLensReachesFurtherWithItsValue) {
    struct Case {
        float value;
        int firstBlackColumn;  // dark columns from here to 15 see the bright half
    };
    // Blur sizes 0, 1 and 2: the box reaches 0, 4 and 8 pixels.
    const Case cases[] = {{-1, 16}, {-1.0f / 3, 12}, {1.0f / 3, 8}};
    // A dark half at 51 and a bright half at 204 meet between columns 15 and 16, so only dark
    // columns near that edge see bright pixels.
    const auto input = gpu::test::makeImage(32, 4, [](int x, int) {
        return x < 16 ? Rgba{51, 51, 51, 255} : Rgba{204, 204, 204, 255};
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        auto lens = LSAdaptiveThresholdLens::create();
        lens->forcelyLoadLens();
        lens->singleValueChanged(c.value);
        auto out = effects::test::renderThroughLens(*lens, input);
        ASSERT_TRUE(out);
        gpu::test::expectImageNear(
            *out, 32, 4,
            [&](int x, int) {
                // With value −1/3 columns 12 to 15 go black; value −1 reaches no bright pixel, so
                // 16 leaves no black column, and the bright half is always white. Tolerance 0
                // demands exact black and white.
                const int v = x >= c.firstBlackColumn && x < 16 ? 0 : 255;
                return Rgba{v, v, v, 255};
            },
            0);
    }
}

TEST_F(StockLensTest, ValueLensBrightensEveryChannel) {
    auto lens = LSValueLens::create();
    lens->forcelyLoadLens();
    // Value 0.5 maps to brightness 0.5, which the expected image treats as adding 128 levels to
    // each colour channel.
    lens->singleValueChanged(0.5f);
    const auto input = gpu::test::makeImage(4, 4, [](int x, int y) {
        return Rgba{x * 40, y * 40, 100, 255};
    });
    auto out = effects::test::renderThroughLens(*lens, input);
    ASSERT_TRUE(out);
    gpu::test::expectImageNear(*out, 4, 4, [](int x, int y) {
        // Channels saturate at 255; blue is 100 + 128 = 228 everywhere and alpha stays 255.
        return Rgba{std::min(255, x * 40 + 128), std::min(255, y * 40 + 128), 228, 255};
    });
}

// The crosshatch and posterize lenses and the two lookup lenses, through the steps of the shared lifecycle.
void checkLifecycle(const char* name, const std::function<void(LSLens&)>& afterRender) {
    SCOPED_TRACE(name);
    auto lens = makeLens<LSLens>(name);
    ASSERT_TRUE(lens);
    EXPECT_EQ(lens->className(), name);
    EXPECT_FALSE(lens->isFaceDetectionSupported());
    const auto input = colourful(200, 30);
    // The render is expected to load the lens, which the next assertion checks.
    auto out = effects::test::renderThroughLens(*lens, input);
    ASSERT_TRUE(lens->isLoaded());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->pixelWidth(), 200);
    EXPECT_EQ(out->pixelHeight(), 30);
    afterRender(*lens);
    // Rendering again after `afterRender` makes `out` show any value the callback changed, so the
    // duplicate below is compared with the changed state.
    out = effects::test::renderThroughLens(*lens, input);
    ASSERT_TRUE(out);
    // The duplicate must match in class, identity string, value and pixels.
    auto copy = lens->duplicate();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->className(), name);
    EXPECT_EQ(copy->identifyString(), lens->identifyString());
    EXPECT_NEAR(copy->singleValue(), lens->singleValue(), 1e-6f);
    auto copied = effects::test::renderThroughLens(*copy, input);
    ASSERT_TRUE(copied);
    gpu::test::expectImageNear(*copied, 200, 30,
                               [&](int x, int y) { return gpu::test::pixelAt(*out, x, y); });
    lens->unloadLens();
    EXPECT_FALSE(lens->isLoaded());
    // Once unloaded, the lens must still render an image.
    EXPECT_TRUE(effects::test::renderThroughLens(*lens, input));
}

TEST_F(StockLensTest, CrossHatchLensKeepsItsSpacingAtLeastOnePixel) {
    checkLifecycle("LSCrossHatchLens", [](LSLens& lens) {
        EXPECT_TRUE(lens.takeRenderedBufferForCamera());
        EXPECT_TRUE(lens.singleValueChangable());
        EXPECT_TRUE(lens.identifyString().empty());
        // −0.4 is the stock spacing 0.03 read back.
        EXPECT_NEAR(lens.singleValue(), -0.4f, 1e-6f);
        // One pixel of a 200-pixel picture is 0.005: "slightly above" the lowest value.
        lens.singleValueChanged(-1);
        EXPECT_NEAR(lens.singleValue(), -0.9f, 1e-5f);
        // Values from 0 upward keep a spacing of at least one pixel, so they read back unchanged;
        // 0.5 comes last so that a value between the three points is checked too.
        for (float v : {0.0f, 1.0f, 0.5f}) {
            lens.singleValueChanged(v);
            EXPECT_NEAR(lens.singleValue(), v, 1e-6f);
        }
    });
}

TEST_F(StockLensTest, PosterizeLensReadsBackTheWholeLevelsItHolds) {
    checkLifecycle("LSPosterizeLens", [](LSLens& lens) {
        EXPECT_TRUE(lens.takeRenderedBufferForCamera());
        EXPECT_TRUE(lens.singleValueChangable());
        EXPECT_TRUE(lens.identifyString().empty());
        // −0.2 corresponds to 6 + 5 × (−0.2) = 5 levels.
        EXPECT_NEAR(lens.singleValue(), -0.2f, 1e-6f);
        // These values give the whole levels 1, 6 and 11, so nothing is cut.
        for (float v : {-1.0f, 0.0f, 1.0f}) {
            lens.singleValueChanged(v);
            EXPECT_NEAR(lens.singleValue(), v, 1e-6f);
        }
        // 8.5 levels are cut to 8, which read back as 0.4: the duplicate takes 0.4.
        lens.singleValueChanged(0.5f);
        EXPECT_NEAR(lens.singleValue(), 0.4f, 1e-6f);
    });
}

TEST_F(StockLensTest, OstrelleLensIsALookupLensOverItsOwnLook) {
    checkLifecycle("LSOstrelleLens", [](LSLens& lens) {
        EXPECT_EQ(lens.identifyString(), "ostrelle");
        EXPECT_EQ(lens.title(), "LSOstrelleLens");
        EXPECT_FALSE(lens.takeRenderedBufferForCamera());
        EXPECT_FALSE(lens.singleValueChangable());
    });
    auto ostrelle = LSOstrelleLens::create();
    // Two fresh Ostrelle lenses compare equal; a soft elegance lens, or a plain lookup lens over
    // the same image name, does not.
    EXPECT_TRUE(ostrelle->isEqualToLens(*LSOstrelleLens::create()));
    EXPECT_FALSE(ostrelle->isEqualToLens(*LSSoftEleganceLens::create()));
    EXPECT_FALSE(ostrelle->isEqualToLens(*LSSimpleLookupLens::createWithImageName("lookup_ostrelle.png")));

    // Its look is that of its lookup image, and not the base look.
    const auto input = colourful(64, 16);
    auto own = effects::test::renderThroughLens(*ostrelle, input);
    auto sameImage = LSSimpleLookupLens::createWithImageName("lookup_ostrelle.png");
    auto reference = effects::test::renderThroughLens(*sameImage, input);
    auto base = effects::test::renderThroughLens(*LSLookupLens::create(), input);
    ASSERT_TRUE(own && reference && base);
    // Tolerance 0: the Ostrelle lens and the plain lookup lens over the same image must agree
    // exactly.
    gpu::test::expectImageNear(
        *own, 64, 16, [&](int x, int y) { return gpu::test::pixelAt(*reference, x, y); }, 0);
    int differing = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Rgba a = gpu::test::pixelAt(*own, x, y), b = gpu::test::pixelAt(*base, x, y);
            // A pixel counts as different from the base look when its summed channel differences
            // exceed 6.
            differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6;
        }
    }
    // More than half of the 1024 pixels, that is more than 512, must differ.
    EXPECT_GT(differing, 64 * 16 / 2);
}

TEST_F(StockLensTest, SoftEleganceLensIsTheBaseLookUnderItsOwnName) {
    checkLifecycle("LSSoftEleganceLens", [](LSLens& lens) {
        EXPECT_TRUE(lens.identifyString().empty());
        EXPECT_EQ(lens.title(), "LSSoftEleganceLens");
        EXPECT_FALSE(lens.takeRenderedBufferForCamera());
    });
    const auto input = colourful(64, 16);
    auto own = effects::test::renderThroughLens(*LSSoftEleganceLens::create(), input);
    auto base = effects::test::renderThroughLens(*LSLookupLens::create(), input);
    ASSERT_TRUE(own && base);
    // Tolerance 0: soft elegance must give the base lookup lens's pixels exactly.
    gpu::test::expectImageNear(
        *own, 64, 16, [&](int x, int y) { return gpu::test::pixelAt(*base, x, y); }, 0);
}

}  // namespace
