/*
 * Checks the lenses built on the own-shader filters, made by class name from the registry or
 * through create(). Six of them run through the shared lifecycle suite. The rest of the file
 * renders a fixture through every lens and its duplicate, walks the pixellate lens through its own
 * lifecycle, and pins how the slider value maps to kaleidoscope wedges, pixellate and dot widths,
 * how flip and camera hints reach the filters, the edge-sketch line weight on a photograph, and
 * the dots below the slider's range.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "effects/DotFilter.h"
#include "effects/KaleidoscopeFilter.h"
#include "effects/LSDotsLens.h"
#include "effects/LSEdgeSketchLens.h"
#include "effects/LSKaleidoscopeLens.h"
#include "effects/LSPixellateLens.h"
#include "effects/PixellateFilter.h"
#include "imaging/LSLens.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/graphics/ImageFile.h"
#include "tests/effects/EffectLensLifecycle.h"
#include "tests/effects/EffectTestSupport.h"

namespace {

using effects::test::EffectLensLifecycleTest;
using effects::test::LensCase;
using gpu::test::Rgba;

// The exact-mapping lenses go through the shared lifecycle; the pixellate lens raises its width
// to one pixel at -1, so its lifecycle is below.
const LensCase kOwnShaderLenses[] = {
    {"LSXRayLens", false, true, std::nullopt},     {"LSBrightBloomLens", false, true, std::nullopt},
    {"LSHighPassLens", false, true, std::nullopt}, {"LSKaleidoscopeLens", false, false, -1.0f},
    {"LSDotsLens", false, true, -0.85f},           {"LSEdgeSketchLens", false, true, 0.0f},
};

// Runs the shared EffectLensLifecycleTest once per entry, each named by lensCaseName.
INSTANTIATE_TEST_SUITE_P(OwnShaderLenses, EffectLensLifecycleTest, ::testing::ValuesIn(kOwnShaderLenses),
                         effects::test::lensCaseName);

// Builds a lens from its registered class name; callers assert the result before use.
std::shared_ptr<LSLens> makeLens(const char* name) {
    return foundation::ClassRegistry::shared().make<LSLens>(name);
}

// Dark in the top left corner, so that the shadow lift has something to lift.
graphics::ImagePtr fixture() {
    // Red rises 6 per column and green 8 per row, so pixel (0, 0) is black; blue is x · y mod 256.
    return gpu::test::makeImage(40, 30, [](int x, int y) { return Rgba{x * 6, y * 8, (x * y) % 256, 255}; });
}

// Exact comparison: a size mismatch or any channel off by one counts as different.
bool samePixels(const graphics::Image& a, const graphics::Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return false;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        for (int x = 0; x < a.pixelWidth(); ++x) {
            const Rgba p = gpu::test::pixelAt(a, x, y), q = gpu::test::pixelAt(b, x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) return false;
        }
    }
    return true;
}

class OwnShaderLensTest : public gpu::test::GlTest {};

// Each lens changes the picture, and its duplicate, which copies the value, draws the same.
TEST_F(OwnShaderLensTest, EachLensChangesThePictureAndItsDuplicateDrawsTheSame) {
    // All seven lenses, the pixellate one included.
    const char* const names[] = {"LSXRayLens",         "LSBrightBloomLens", "LSHighPassLens",
                                 "LSKaleidoscopeLens", "LSPixellateLens",   "LSDotsLens",
                                 "LSEdgeSketchLens"};
    const auto input = fixture();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto lens = makeLens(name);
        ASSERT_TRUE(lens);
        // Each lens is loaded and set to 0.5 before the first render, and the duplicate is taken
        // after that, so it must carry both.
        lens->forcelyLoadLens();
        lens->singleValueChanged(0.5f);
        auto out = effects::test::renderThroughLens(*lens, input);
        ASSERT_TRUE(out);
        EXPECT_FALSE(samePixels(*out, *input));
        // The copy renders the same input and must match the original pixel for pixel.
        auto copy = lens->duplicate();
        ASSERT_TRUE(copy);
        auto copied = effects::test::renderThroughLens(*copy, input);
        ASSERT_TRUE(copied);
        EXPECT_TRUE(samePixels(*copied, *out));
    }
}

TEST_F(OwnShaderLensTest, PixellateLifecycle) {
    auto lens = makeLens("LSPixellateLens");
    ASSERT_TRUE(lens);
    EXPECT_FALSE(lens->isFaceDetectionSupported());
    EXPECT_TRUE(lens->takeRenderedBufferForCamera());
    EXPECT_TRUE(lens->singleValueChangable());
    // These calls run on an unloaded lens, and it is still unloaded afterwards.
    lens->singleValueChanged(0.9f);
    lens->setFlipSizeForRatio(true);
    lens->resetDefault();
    lens->setPreviewImageDefault();
    EXPECT_FALSE(lens->isLoaded());
    EXPECT_FLOAT_EQ(lens->_singleValue(), 0);

    EXPECT_FLOAT_EQ(lens->singleValue(), -0.8f);
    const auto input = fixture();
    // Rendering keeps the 40 x 30 size and gives the lens the 40-pixel width that the floor below
    // uses.
    auto out = effects::test::renderThroughLens(*lens, input);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->pixelWidth(), 40);
    EXPECT_EQ(out->pixelHeight(), 30);
    // Once the 40-pixel width is known, -1 asks for width 0 and gets one pixel, 0.025.
    struct Case {
        float value, readBack;
    };
    // By these read-backs a value v asks for width 0.05 (v + 1) and singleValue() reports width /
    // 0.05 - 1: 0 and 1 give widths 0.05 and 0.1.
    for (const Case c : {Case{-1, -0.5f}, Case{0, 0}, Case{1, 1}}) {
        lens->singleValueChanged(c.value);
        EXPECT_NEAR(lens->singleValue(), c.readBack, 1e-6f) << c.value;
    }
    lens->singleValueChanged(0.5f);

    // The duplicate keeps the class name and the 0.5 value, and renders.
    auto copy = lens->duplicate();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->className(), "LSPixellateLens");
    EXPECT_FLOAT_EQ(copy->singleValue(), 0.5f);
    EXPECT_TRUE(effects::test::renderThroughLens(*copy, input));

    // Unloading drops the filter and singleValue() reports -0.8 again, yet rendering still
    // succeeds.
    lens->unloadLens();
    EXPECT_FALSE(lens->isLoaded());
    EXPECT_FALSE(lens->singleFilter());
    EXPECT_FLOAT_EQ(lens->singleValue(), -0.8f);
    EXPECT_TRUE(effects::test::renderThroughLens(*lens, input));
}

TEST_F(OwnShaderLensTest, KaleidoscopeWedgesAreTheNearestWholeNumber) {
    auto lens = LSKaleidoscopeLens::create();
    lens->forcelyLoadLens();
    struct Case {
        float value;
        int wedges;
    };
    // Halves go away from zero.
    const Case cases[] = {{0, 8},     {0.1f, 8},  {0.125f, 9}, {-0.125f, 7}, {0.3f, 9},
                          {-0.3f, 7}, {-1.0f, 4}, {1.0f, 12},  {0.875f, 12}};
    for (const Case& c : cases) {
        lens->singleValueChanged(c.value);
        EXPECT_EQ(lens->effectFilter()->repeatCount(), c.wedges) << c.value;
        // The read-back is (wedges - 8) / 4, so 0.3 reads back 0.25.
        EXPECT_FLOAT_EQ(lens->singleValue(), (c.wedges - 8) * 0.25f) << c.value;
    }
}

TEST_F(OwnShaderLensTest, KaleidoscopeDirectionFollowsTheLastSourceHint) {
    auto lens = LSKaleidoscopeLens::create();
    lens->setFlipSizeForRatio(true);
    EXPECT_FALSE(lens->isLoaded());
    // The camera side loads the lens; neither camera's frames are mirrored, so neither flips.
    lens->setPreviewCameraPositionBack(true);
    ASSERT_TRUE(lens->isLoaded());
    EXPECT_EQ(lens->effectFilter()->direction(), 1);
    lens->setPreviewCameraPositionBack(false);
    EXPECT_EQ(lens->effectFilter()->direction(), 1);
    lens->setFlipSizeForRatio(true);
    // Flip set before loading left direction 1; setting it again after the camera hints gives 2.
    EXPECT_EQ(lens->effectFilter()->direction(), 2);
    // Camera frames stand upright like a picture and take its form.
    lens->setFlipSizeForRatio(false);
    EXPECT_EQ(lens->effectFilter()->direction(), 2);
}

TEST_F(OwnShaderLensTest, PixellateAndDotsPresetsAndFlip) {
    auto pixellate = LSPixellateLens::create();
    auto dots = LSDotsLens::create();
    pixellate->forcelyLoadLens();
    dots->forcelyLoadLens();
    // Dot scaling is 0.9 once loaded.
    EXPECT_FLOAT_EQ(dots->effectFilter()->dotScaling(), 0.9f);

    pixellate->setPreviewImageDefault();
    dots->setPreviewImageDefault();
    EXPECT_FLOAT_EQ(pixellate->effectFilter()->fractionalWidthOfAPixel(), 0.025f);
    EXPECT_FLOAT_EQ(dots->effectFilter()->fractionalWidthOfAPixel(), 0.04f);
    pixellate->resetDefault();
    dots->resetDefault();
    EXPECT_FLOAT_EQ(pixellate->effectFilter()->fractionalWidthOfAPixel(), 0.01f);
    EXPECT_FLOAT_EQ(dots->effectFilter()->fractionalWidthOfAPixel(), 0.02f);

    // Before any picture the pixellate's one-pixel floor is 1/2048.
    pixellate->singleValueChanged(-1);
    EXPECT_FLOAT_EQ(pixellate->singleValue(), 1.0f / 2048.0f / 0.05f - 1.0f);

    // One flip hint sets both filters' flip flags at once.
    pixellate->setFlipSizeForRatio(true);
    dots->setFlipSizeForRatio(true);
    EXPECT_TRUE(pixellate->effectFilter()->flip());
    EXPECT_TRUE(dots->effectFilter()->flip());
    // The dots take the flip at the next picture: a 40 x 20 one then gives 20 / 40.
    const auto wide = gpu::test::makeImage(40, 20, [](int x, int y) { return Rgba{x * 6, y * 8, 90, 255}; });
    EXPECT_FLOAT_EQ(dots->effectFilter()->aspectRatio(), 0.75f);
    ASSERT_TRUE(effects::test::renderThroughLens(*dots, wide));
    EXPECT_FLOAT_EQ(dots->effectFilter()->aspectRatio(), 0.5f);
    // Camera frames stand upright like a picture: the camera's hint keeps the picture's form.
    dots->setFlipSizeForRatio(false);
    EXPECT_TRUE(dots->effectFilter()->flip());
    ASSERT_TRUE(effects::test::renderThroughLens(*dots, fixture()));
    EXPECT_FLOAT_EQ(dots->effectFilter()->aspectRatio(), 30.0f / 40.0f);
}

// On a real photograph the heaviest setting draws far more lines than the lightest.
TEST_F(OwnShaderLensTest, EdgeSketchThresholdSetsTheLineWeight) {
    // The photograph comes from TN_TEST_DATA_DIR; a fresh lens is built for each value.
    const auto photo = graphics::ImageFile::read(std::string(TN_TEST_DATA_DIR) + "/astronaut.png");
    ASSERT_TRUE(photo);
    auto blackAt = [&](float value) {
        auto lens = LSEdgeSketchLens::create();
        lens->forcelyLoadLens();
        lens->singleValueChanged(value);
        auto out = effects::test::renderThroughLens(*lens, photo);
        EXPECT_TRUE(out);
        int black = 0;
        for (int y = 0; out && y < out->pixelHeight(); ++y) {
            // A pixel counts as a line when its red is 0; the sketch draws black or white, so red
            // alone tells them apart.
            for (int x = 0; x < out->pixelWidth(); ++x) black += gpu::test::pixelAt(*out, x, y).r == 0;
        }
        return black;
    };
    const int light = blackAt(-1), heavy = blackAt(1);
    EXPECT_GT(light, 0);
    // Value 1 must draw more than three times the lines of -1, and -1 must draw some.
    EXPECT_GT(heavy, 3 * light);
}

// Below -1.05 the dots' width reaches 0 and below; the lens still draws, each pixel its own dot.
TEST_F(OwnShaderLensTest, DotsBeyondTheSliderStillDraw) {
    auto lens = LSDotsLens::create();
    lens->forcelyLoadLens();
    // -1.1 lies past the slider's -1 and gives a negative width.
    lens->singleValueChanged(-1.1f);
    EXPECT_LT(lens->effectFilter()->fractionalWidthOfAPixel(), 0);
    const auto input = fixture();
    auto out = effects::test::renderThroughLens(*lens, input);
    ASSERT_TRUE(out);
    // The fixture is opaque, so each pixel being its own dot means the output equals the input
    // within 1.
    gpu::test::expectImageNear(
        *out, 40, 30, [&](int x, int y) { return gpu::test::pixelAt(*input, x, y); }, 1);
}

}  // namespace
