/*
 * Tests the shader functions that effect filters share, together with the CPU-side size-ratio and
 * slider mappings. ProbeFilter compiles the shared snippets ahead of a main that writes one chosen
 * function's result into red and green, picked by the probe uniform. Each GPU test sets filter
 * state, draws a small blank image and compares the read-back with values worked out on the CPU.
 * The size ratio is only recomputed at a draw, so sizeRatio() is read after
 * newImageByFilteringImage.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effects/EffectShaderFunctions.h"
#include "effects/FaceSlotFilter.h"
#include "effects/LSEffectLens.h"
#include "effects/LinearValueMapping.h"
#include "tests/effects/EffectTestSupport.h"

namespace {

using gpu::test::Rgba;

// Shows the shared shader functions as colours: `probe` 0 the nearest slot (k / 3 in red),
// 1 c_oriented_delta((0.5, 0.5), (0.1, 0.2)), 2 c_oriented_multiply((0.1, 0.2)),
// 3 c_normalize(s) scaled into [0, 1], 4 c_denormalize(c_normalize(s)).
class ProbeFilter : public FaceSlotFilter {
    TN_OBJECT(ProbeFilter, FaceSlotFilter);

public:
    static std::shared_ptr<ProbeFilter> create() {
        // The prologue comes first and each snippet precedes the main that calls its functions.
        // The result is handed to initialize, which builds the filter from this source.
        return initialize(std::shared_ptr<ProbeFilter>(new ProbeFilter()),
                          std::string(effect_shaders::kPrologue) + effect_shaders::kSizeRatioFunctions +
                              effect_shaders::kOrientationFunctions + effect_shaders::kNearestSlotFunctions +
                              effect_shaders::kCenterRadiusSlots + R"(
uniform int probe;
void main() {
    highp vec2 v = vec2(0.0);
    if (probe == 0) v = vec2(float(c_slot()) / 3.0, c_slot_radius(c_slot()));
    if (probe == 1) v = c_oriented_delta(vec2(0.5, 0.5), vec2(0.1, 0.2));
    if (probe == 2) v = c_oriented_multiply(vec2(0.1, 0.2));
    if (probe == 3) v = c_normalize(textureCoordinate) * 0.25 + 0.5;
    if (probe == 4) v = c_denormalize(c_normalize(textureCoordinate));
    gl_FragColor = vec4(v, 0.0, 1.0);
}
)");
    }
    // Sets the uniform named probe, which selects the branch in main.
    void setProbe(int probe) { setInteger(probe, "probe"); }

protected:
    // The constructor is protected, so callers go through create, which supplies the shader
    // source.
    ProbeFilter() = default;
};

class EffectPatternTest : public gpu::test::GlTest {};

int level(float v) {
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

TEST_F(EffectPatternTest, DefaultsAreInPlaceBeforeTheFirstDraw) {
    auto filter = ProbeFilter::create();
    ASSERT_TRUE(filter);
    // A new filter already has defaults for every slot, the orientation and the size ratio before
    // any draw.
    EXPECT_TRUE(filter->hasSizeRatio());
    EXPECT_TRUE(filter->hasOrientation());
    EXPECT_EQ(filter->count(), 1);
    EXPECT_EQ(filter->orientation(), 1);
    EXPECT_EQ(filter->sizeRatio(), (graphics::Point{1, 1}));
    for (int k = 0; k < FaceSlotFilter::kSlots; ++k) {
        EXPECT_EQ(filter->center(k), (graphics::Point{0.5f, 0.5f}));
        EXPECT_FLOAT_EQ(filter->radius(k), 0.3f);
    }
    // Slot 0 and its radius, drawn without any setter called after creation.
    filter->setProbe(0);
    auto out = filter->newImageByFilteringImage(gpu::test::makeImage(4, 4, [](int, int) { return Rgba{}; }));
    ASSERT_TRUE(out);
    gpu::test::expectImageNear(
        *out, 4, 4,
        [](int, int) {
            // Red is 0 because slot 0 divided by 3 is 0. Green is the default radius of 0.3.
            return Rgba{0, level(0.3f), 0, 255};
        },
        1);
}

TEST_F(EffectPatternTest, SizeRatioFollowsTheInputSizeAndThePictureModeFlag) {
    struct Case {
        float w, h;
        bool flip;
        graphics::Point ratio;
    };
    // A portrait 600 × 800 frame puts the long side's ratio on y, giving (1, 4/3). The flip moves
    // it to x. A landscape frame gives (4/3, 1) unflipped. A square frame gives (1, 1) even when
    // flipped.
    for (const Case& c : {Case{600, 800, false, {1, 800.0f / 600}}, Case{600, 800, true, {800.0f / 600, 1}},
                          Case{800, 600, false, {800.0f / 600, 1}}, Case{50, 50, true, {1, 1}}}) {
        const auto r = EffectFilter::sizeRatioForSize({c.w, c.h}, c.flip);
        EXPECT_FLOAT_EQ(r.x, c.ratio.x) << c.w << "x" << c.h << " flip " << c.flip;
        EXPECT_FLOAT_EQ(r.y, c.ratio.y) << c.w << "x" << c.h << " flip " << c.flip;
    }

    // The size hook of a real frame, then what the shader makes of it: c_normalize spans the
    // same pixels per unit on both axes, and c_denormalize undoes it.
    const int w = 16, h = 32;
    auto filter = ProbeFilter::create();
    ASSERT_TRUE(filter);
    filter->setFlipSizeRatio(true);
    filter->setProbe(3);
    auto out = filter->newImageByFilteringImage(gpu::test::makeImage(w, h, [](int, int) { return Rgba{}; }));
    ASSERT_TRUE(out);
    // The frame is 16 × 32, taller than wide. Flipped, the ratio is (2, 1), where unflipped it
    // would be (1, 2).
    EXPECT_EQ(filter->sizeRatio(), (graphics::Point{2, 1}));
    gpu::test::expectImageNear(*out, w, h, [&](int x, int y) {
        using effects::test::texel;
        // The model of probe 3 centres each coordinate and divides x by the ratio's 2. For column
        // 0: (1/32 − 0.5) / 2 = −0.234, then × 0.25 + 0.5 = 0.441, which gives 113.
        return Rgba{level((texel(x, w) - 0.5f) / 2 * 0.25f + 0.5f),
                    level((texel(y, h) - 0.5f) * 0.25f + 0.5f), 0, 255};
    });
    out.reset();  // a held read-back holds the next draw back
    filter->setProbe(4);
    out = filter->newImageByFilteringImage(gpu::test::makeImage(w, h, [](int, int) { return Rgba{}; }));
    ASSERT_TRUE(out);
    gpu::test::expectImageNear(*out, w, h, [&](int x, int y) {
        using effects::test::texel;
        // Probe 4 must return each pixel's own texture coordinate, proving c_denormalize inverts
        // c_normalize.
        return Rgba{level(texel(x, w)), level(texel(y, h)), 0, 255};
    });
}

// A flip sent between two frames of one size reaches the next frame, although the size the hook
// runs for did not change.
TEST_F(EffectPatternTest, AFlipBetweenFramesOfOneSizeReachesTheNextFrame) {
    auto filter = ProbeFilter::create();
    ASSERT_TRUE(filter);
    const auto frame = gpu::test::makeImage(16, 32, [](int, int) { return Rgba{}; });
    ASSERT_TRUE(filter->newImageByFilteringImage(frame));
    EXPECT_EQ(filter->sizeRatio(), (graphics::Point{1, 2}));
    filter->setFlipSizeRatio(true);
    EXPECT_EQ(filter->sizeRatio(), (graphics::Point{1, 2})) << "the ratio waits for the next frame";
    ASSERT_TRUE(filter->newImageByFilteringImage(frame));
    EXPECT_EQ(filter->sizeRatio(), (graphics::Point{2, 1}));
    // Sent again unchanged, it costs the next frame nothing and changes nothing.
    filter->setFlipSizeRatio(true);
    ASSERT_TRUE(filter->newImageByFilteringImage(frame));
    EXPECT_EQ(filter->sizeRatio(), (graphics::Point{2, 1}));
}

TEST_F(EffectPatternTest, OrientationFunctionsTurnOffsetsAndLengths) {
    struct Case {
        int orientation;
        graphics::Point delta;     // d' for d = (0.1, 0.2)
        graphics::Point multiply;  // for m = (0.1, 0.2)
    };
    // Orientations 5 to 8 keep the axes and only flip signs. Orientations 1 to 4 also swap x and
    // y, which is why multiply swaps there. 0 and 9 lie outside 1 to 8 and leave both values
    // unchanged.
    const Case cases[] = {
        {6, {0.1f, 0.2f}, {0.1f, 0.2f}},  {5, {0.1f, -0.2f}, {0.1f, 0.2f}}, {8, {-0.1f, -0.2f}, {0.1f, 0.2f}},
        {7, {-0.1f, 0.2f}, {0.1f, 0.2f}}, {1, {-0.2f, 0.1f}, {0.2f, 0.1f}}, {4, {-0.2f, -0.1f}, {0.2f, 0.1f}},
        {3, {0.2f, -0.1f}, {0.2f, 0.1f}}, {2, {0.2f, 0.1f}, {0.2f, 0.1f}},  {0, {0.1f, 0.2f}, {0.1f, 0.2f}},
        {9, {0.1f, 0.2f}, {0.1f, 0.2f}},
    };
    auto filter = ProbeFilter::create();
    ASSERT_TRUE(filter);
    const auto input = gpu::test::makeImage(2, 2, [](int, int) { return Rgba{}; });
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.orientation));
        filter->setOrientation(c.orientation);
        filter->setProbe(1);
        auto out = filter->newImageByFilteringImage(input);
        ASSERT_TRUE(out);
        gpu::test::expectImageNear(*out, 2, 2, [&](int, int) {
            // The delta is drawn around (0.5, 0.5) so that its negative components still fit in
            // [0, 1].
            return Rgba{level(0.5f + c.delta.x), level(0.5f + c.delta.y), 0, 255};
        });
        out.reset();
        filter->setProbe(2);
        out = filter->newImageByFilteringImage(input);
        ASSERT_TRUE(out);
        gpu::test::expectImageNear(*out, 2, 2, [&](int, int) {
            return Rgba{level(c.multiply.x), level(c.multiply.y), 0, 255};
        });
    }
}

// The CPU model of the nearest-slot rule, with the slots' distances in texture coordinates.
int nearestSlot(graphics::Point s, int count, const std::vector<graphics::Point>& anchors) {
    // With fewer than two slots in use every pixel takes slot 0.
    if (count < 2) return 0;
    int best = 0;
    float bestDistance = std::hypot(s.x - anchors[0].x, s.y - anchors[0].y);
    for (int k = 1; k < 4; ++k) {
        // Slots at or past the count get a distance of 999 so they never win. A count of 7 still
        // considers only slots 0 to 3.
        const float d = k < count ? std::hypot(s.x - anchors[k].x, s.y - anchors[k].y) : 999.0f;
        // The strict comparison keeps the lower slot on a tie, which the stacked anchors exercise.
        if (d < bestDistance) best = k, bestDistance = d;
    }
    return best;
}

TEST_F(EffectPatternTest, EachPixelTakesTheNearestSlotInUse) {
    const int n = 16;
    const std::vector<graphics::Point> spread{{0.3f, 0.5f}, {0.7f, 0.45f}, {0.2f, 0.9f}, {0.9f, 0.1f}};
    // Slots 1 and 3 on slot 0's anchor: every pixel is as near to them as to slot 0, and the
    // lowest slot must win the tie.
    const std::vector<graphics::Point> stacked{{0.3f, 0.5f}, {0.3f, 0.5f}, {0.8f, 0.8f}, {0.3f, 0.5f}};
    struct Case {
        int count;
        const std::vector<graphics::Point>* anchors;
    };
    auto filter = ProbeFilter::create();
    ASSERT_TRUE(filter);
    filter->setProbe(0);
    const auto input = gpu::test::makeImage(n, n, [](int, int) { return Rgba{}; });
    for (const Case& c : {Case{0, &spread}, Case{1, &spread}, Case{2, &spread}, Case{3, &spread},
                          Case{4, &spread}, Case{7, &spread}, Case{4, &stacked}}) {
        SCOPED_TRACE("count " + std::to_string(c.count) + (c.anchors == &stacked ? " stacked" : ""));
        const auto& anchors = *c.anchors;
        for (int k = 0; k < 4; ++k) {
            filter->setCenter(k, anchors[k]);
            // Each slot gets its own radius, 0.1 × (k + 1), so the green channel confirms which
            // slot's radius the shader read.
            filter->setRadius(k, 0.1f * float(k + 1));
        }
        filter->setCount(c.count);
        auto out = filter->newImageByFilteringImage(input);
        ASSERT_TRUE(out);
        gpu::test::expectImageNear(
            *out, n, n,
            [&](int x, int y) {
                using effects::test::texel;
                const int k = nearestSlot({texel(x, n), texel(y, n)}, c.count, anchors);
                return Rgba{level(float(k) / 3), level(0.1f * float(k + 1)), 0, 255};
            },
            1);
    }
}

TEST(LinearValueMapping, MapsTheSliderOntoTheRangeAndBack) {
    constexpr LinearValueMapping mapping{3, 27};
    struct Case {
        float value, parameter;
    };
    // The mapping is parameter = 15 + 12 × value. So −0.75 gives 6, and 2 gives 39, past the top
    // end. Both map back to their slider values.
    for (const Case& c : {Case{-1, 3}, Case{0, 15}, Case{1, 27}, Case{-0.75f, 6}, Case{2, 39}}) {
        EXPECT_FLOAT_EQ(mapping.parameter(c.value), c.parameter) << c.value;
        EXPECT_FLOAT_EQ(mapping.value(c.parameter), c.value) << c.parameter;
    }
}

}  // namespace
