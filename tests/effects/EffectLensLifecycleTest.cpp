/*
 * Runs the shared lens lifecycle test over twelve lenses, each made by class name through the
 * class registry. Each case checks the lens's fixed answers and that hooks sent before loading
 * change nothing. It checks that the first render loads the lens and keeps the 40 × 30 size, and
 * that the slider value reads back. It checks that a duplicate comes back loaded and carries the
 * slider value. Finally, it checks that unloading and re-rendering bring the initial value back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "imaging/LSLens.h"
#include "platform/foundation/ClassRegistry.h"
#include "tests/effects/EffectLensLifecycle.h"
#include "tests/effects/EffectTestSupport.h"

namespace {

using effects::test::EffectLensLifecycleTest;
using effects::test::LensCase;
using gpu::test::Rgba;

// The distortion and face-warp lenses, made by class name as the lens centre makes lenses.
const LensCase kLenses[] = {
    {"LSMirrorLens", false, true, std::nullopt},  {"LSHalftoneLens", false, true, 0.2f},
    {"LSThermalLens", false, true, std::nullopt}, {"LSCrossStitchLens", false, true, -0.75f},
    {"LSSqueezeLens", true, false, std::nullopt}, {"LSLightTunnelLens", false, true, 0.0f},
    {"LSSwirlLens", false, true, 0.25f},          {"LSFisheyeLens", false, true, 0.0f},
    {"LSBulgeLens", true, false, std::nullopt},   {"LSDentEyeLens", true, false, std::nullopt},
    {"LSStretchLens", true, false, std::nullopt}, {"LSTwirlLens", true, false, std::nullopt},
};

std::shared_ptr<LSLens> makeLens(const char* name) {
    return foundation::ClassRegistry::shared().make<LSLens>(name);
}

graphics::ImagePtr fixture() {
    // The channels stay within range: x * 6 is at most 234, y * 8 at most 232, and the blue
    // product is taken mod 256.
    return gpu::test::makeImage(40, 30, [](int x, int y) { return Rgba{x * 6, y * 8, (x * y) % 256, 255}; });
}

TEST_P(EffectLensLifecycleTest, LoadsRendersUnloadsAndDuplicates) {
    const LensCase& c = GetParam();
    auto lens = makeLens(c.name);
    ASSERT_TRUE(lens) << c.name << " cannot be made by name";
    EXPECT_EQ(lens->className(), c.name);
    // A freshly made lens has an empty identify string.
    EXPECT_TRUE(lens->identifyString().empty());
    EXPECT_EQ(lens->isFaceDetectionSupported(), c.faces);
    EXPECT_EQ(lens->takeRenderedBufferForCamera(), c.renderedBuffer);
    EXPECT_EQ(lens->singleValueChangable(), c.initialValue.has_value());

    // Hooks sent before loading change nothing.
    EXPECT_FALSE(lens->isLoaded());
    lens->singleValueChanged(0.9f);
    lens->setFlipSizeForRatio(true);
    lens->resetDefault();
    EXPECT_FALSE(lens->isLoaded());
    // The stored value is still 0, so the earlier singleValueChanged(0.9) was dropped rather than
    // kept for later.
    EXPECT_FLOAT_EQ(lens->_singleValue(), 0);

    const auto input = fixture();
    // Rendering through an unloaded lens loads it, as the next assertion requires.
    auto out = effects::test::renderThroughLens(*lens, input);
    ASSERT_TRUE(lens->isLoaded());
    ASSERT_TRUE(lens->singleFilter());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->pixelWidth(), 40);
    EXPECT_EQ(out->pixelHeight(), 30);

    if (c.initialValue) {
        EXPECT_NEAR(lens->singleValue(), *c.initialValue, 1e-6f);
        for (float v : {-1.0f, 0.0f, 1.0f}) {
            lens->singleValueChanged(v);
            EXPECT_NEAR(lens->singleValue(), v, 1e-6f) << v;
        }
        // 0.5 is set so the duplicate can show the value was carried over, not reset to the
        // initial one.
        lens->singleValueChanged(0.5f);
    }

    auto copy = lens->duplicate();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->className(), c.name);
    EXPECT_TRUE(copy->isLoaded());
    if (c.initialValue) {
        EXPECT_NEAR(copy->singleValue(), 0.5f, 1e-6f);
    }
    // The duplicate renders the same input on its own.
    EXPECT_TRUE(effects::test::renderThroughLens(*copy, input));

    lens->unloadLens();
    EXPECT_FALSE(lens->isLoaded());
    // Unloading drops the filter chain.
    EXPECT_FALSE(lens->singleFilter());
    // A reload starts again from the lens's initial parameters.
    if (c.initialValue) {
        EXPECT_NEAR(lens->singleValue(), *c.initialValue, 1e-6f);
    }
    EXPECT_TRUE(effects::test::renderThroughLens(*lens, input));
}

INSTANTIATE_TEST_SUITE_P(DistortionLenses, EffectLensLifecycleTest, ::testing::ValuesIn(kLenses),
                         effects::test::lensCaseName);

}  // namespace
