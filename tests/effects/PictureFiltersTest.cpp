#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "effects/BlackAndWhiteFilter.h"
#include "effects/CustomOverlayBlendFilter.h"
#include "effects/FaceInHoleFilter.h"
#include "platform/gpu/PictureSource.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/platform/gpu/CpuReference.h"

// The face-in-hole, overlay-blend and black-and-white filters against their formulas on the CPU.
namespace {

using gpu::test::Colour;
using gpu::test::Rgba;

constexpr int kSize = 40;

// Renders `face` on input 1 behind `picture` on input 0, read back as a copy.
graphics::ImagePtr renderTwoInputs(const std::shared_ptr<gpu::TwoInputShaderFilter>& filter,
                                   const graphics::ImagePtr& picture, const graphics::ImagePtr& face) {
    auto first = gpu::PictureSource::create(picture);
    auto second = gpu::PictureSource::create(face);
    first->addTarget(filter, 0);
    second->addTarget(filter, 1);
    first->synchronizedProcessImage();
    filter->prepareForImageCapture();
    second->synchronizedProcessImage();
    auto out = filter->newImageFromCurrentlyProcessedOutput();
    auto copy = out ? out->convertedTo(graphics::PixelFormat::RGBA) : nullptr;
    out.reset();
    filter->deprepareForImageCapture();
    first->removeAllTargets();
    second->removeAllTargets();
    return copy;
}

// Red and green spell out where a pixel of the face was taken from.
Rgba coordinatePixel(int x, int y) {
    return {x * 6 + 3, y * 6 + 3, 90, 255};
}

graphics::ImagePtr uniform(Rgba colour) {
    return gpu::test::makeImage(kSize, kSize, [colour](int, int) { return colour; });
}

struct Gesture {
    const char* name;
    graphics::Point translation;
    float scale;
    float rotation;
};

// Pan, pinch and turn as the lens gestures leave them, past the frame's edge, and a pinch that
// reached zero (or went through it), which must leave white rather than garbage. (This GL gives
// IEEE results for a division by zero, which would fail the inside test as well; the shaders'
// guard is for drivers where such a division is undefined.)
const Gesture kGestures[] = {
    {"still", {0, 0}, 1, 0},
    {"panned", {0.2f, -0.1f}, 1, 0},
    {"twice as large", {0, 0}, 2, 0},
    {"quarter turn", {0, 0}, 1, float(M_PI / 2)},
    {"all together", {-0.1f, 0.05f}, 1.5f, 0.7f},
    {"panned out of the frame", {2, 0}, 1, 0},
    {"half size, so the frame's edge shows", {0, 0}, 0.5f, 0},
    {"pinched to zero", {0, 0}, 0, 0},
    {"pinched through zero", {0, 0}, -0.00001f, 0},
};

// Where pixel (u, v) looks in the face; nullopt-like (-1) outside the frame.
graphics::Point gestureTransform(const Gesture& g, float u, float v) {
    const float ax = u - 0.5f, ay = v - 0.5f;
    const float c = std::cos(g.rotation), s = std::sin(g.rotation);
    const float divisor = std::abs(g.scale) < 1e-4f ? (g.scale < 0 ? -1e-4f : 1e-4f) : g.scale;
    return {(ax * c - ay * s + g.translation.x) / divisor + 0.5f,
            (ax * s + ay * c + g.translation.y) / divisor + 0.5f};
}

bool inside(graphics::Point p) {
    return p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1;
}

Colour faceAt(graphics::Point p) {
    return inside(p) ? gpu::test::sampleLinear(coordinatePixel, kSize, kSize, p.x, p.y) : Colour{1, 1, 1, 1};
}

// The overlay blend of a face colour over an overlay colour, per channel, as the lens paints it.
float overlayBlend(float base, float overlay) {
    const float b = 0.125f + 0.5625f * base;
    return b < 0.5f ? 2 * b * overlay : 1 - 2 * (1 - b) * (1 - overlay);
}

// A pixel right at a sample's edge may round either way on the GPU; those few are skipped.
bool nearFrameEdge(graphics::Point p) {
    const float margin = 0.5f / kSize;
    auto near = [margin](float x) { return std::abs(x) < margin || std::abs(x - 1) < margin; };
    return near(p.x) || near(p.y);
}

class PictureFiltersTest : public gpu::test::GlTest {};

TEST_F(PictureFiltersTest, BothTwoInputFiltersShowTheFaceWhereTheGesturesPutIt) {
    auto hole = FaceInHoleFilter::create();
    auto blend = CustomOverlayBlendFilter::create();
    ASSERT_TRUE(hole && blend);
    // The blend with no move and no shrinking places the face as the gestures alone say.
    EXPECT_EQ(blend->orientation(), 1);
    EXPECT_FLOAT_EQ(blend->sourceRatio(), 1);
    const auto transparent = uniform({0, 0, 0, 0});
    const Rgba grey{128, 128, 128, 255};
    for (const auto& g : kGestures) {
        SCOPED_TRACE(g.name);
        for (LSGestureAvailableFilter* target : {static_cast<LSGestureAvailableFilter*>(hole.get()),
                                                 static_cast<LSGestureAvailableFilter*>(blend.get())}) {
            target->setTranslation(g.translation);
            target->setScale(g.scale);
            target->setRotation(g.rotation);
        }
        const auto face = gpu::test::makeImage(kSize, kSize, coordinatePixel);
        auto shown = renderTwoInputs(hole, transparent, face);
        auto blended = renderTwoInputs(blend, uniform(grey), face);
        ASSERT_TRUE(shown && blended);
        int failures = 0;
        for (int y = 0; y < kSize && failures < 3; ++y) {
            for (int x = 0; x < kSize && failures < 3; ++x) {
                const auto p =
                    gestureTransform(g, effects::test::texel(x, kSize), effects::test::texel(y, kSize));
                if (nearFrameEdge(p)) continue;
                const Colour want = faceAt(p);
                const Rgba got = gpu::test::pixelAt(*shown, x, y), mixed = gpu::test::pixelAt(*blended, x, y);
                const Rgba wantMixed = gpu::test::rgbaOf({overlayBlend(want[0], 128 / 255.0f),
                                                          overlayBlend(want[1], 128 / 255.0f),
                                                          overlayBlend(want[2], 128 / 255.0f), 1});
                const Rgba wantShown = gpu::test::rgbaOf({want[0], want[1], want[2], 1});
                const bool ok = std::abs(got.r - wantShown.r) <= 3 && std::abs(got.g - wantShown.g) <= 3 &&
                                got.a == 255 && std::abs(mixed.r - wantMixed.r) <= 3 &&
                                std::abs(mixed.g - wantMixed.g) <= 3 && mixed.a == 255;
                if (!ok) {
                    ++failures;
                    ADD_FAILURE() << "pixel (" << x << "," << y << ") shows " << got.r << "," << got.g
                                  << " and blends to " << mixed.r << "," << mixed.g << "; want "
                                  << wantShown.r << "," << wantShown.g << " and " << wantMixed.r << ","
                                  << wantMixed.g;
                }
            }
        }
    }
}

TEST_F(PictureFiltersTest, ThePictureLiesOverTheFaceByItsAlphaAsStoredInThePng) {
    auto hole = FaceInHoleFilter::create();
    ASSERT_TRUE(hole);
    // Straight alpha, as a PNG holds it: opaque red, half-transparent red, a hole with stray colour.
    const auto picture = gpu::test::makeImage(kSize, kSize, [](int x, int) {
        return x < 10 ? Rgba{255, 0, 0, 255} : x < 20 ? Rgba{255, 0, 0, 128} : Rgba{255, 0, 0, 0};
    });
    auto out = renderTwoInputs(hole, picture, uniform({40, 200, 80, 255}));
    ASSERT_TRUE(out);
    gpu::test::expectImageNear(*out, kSize, kSize, [](int x, int) {
        const float a = x < 10 ? 1 : x < 20 ? 128 / 255.0f : 0;
        return gpu::test::rgbaOf(
            {a + 40 / 255.0f * (1 - a), 200 / 255.0f * (1 - a), 80 / 255.0f * (1 - a), 1});
    });
}

TEST_F(PictureFiltersTest, OverlayBlendDarkensTheFaceAndBlendsItWithThePainting) {
    auto blend = CustomOverlayBlendFilter::create();
    ASSERT_TRUE(blend);
    struct Case {
        int base, overlay;
        float expected;
    };
    // Dark and light faces over a mid-grey painting keep their (lowered) tone; a dark painting
    // darkens a dark face, a light painting lightens a light one.
    const Case cases[] = {{102, 128, 0.35f}, {204, 128, 0.575f}, {102, 26, 0.07f}, {255, 230, 0.94f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        auto out = renderTwoInputs(blend, uniform({c.overlay, c.overlay, c.overlay, 255}),
                                   uniform({c.base, c.base, c.base, 255}));
        ASSERT_TRUE(out);
        const Rgba got = gpu::test::pixelAt(*out, 5, 5);
        EXPECT_NEAR(got.r / 255.0f, c.expected, 0.012f);
        EXPECT_NEAR(got.r / 255.0f, overlayBlend(c.base / 255.0f, c.overlay / 255.0f), 2.5f / 255);
        EXPECT_EQ(got.a, 255);
    }
}

TEST_F(PictureFiltersTest, OverlayBlendPlacesTheShrunkFaceByTheMoveTurnedForTheOrientation) {
    constexpr int kW = 40, kH = 30;
    struct Case {
        int orientation;
        bool flip;
        float moveYSign;  // the table turns the move's vertical part for 1, 3, 6 and 8 only
    };
    const Case cases[] = {{6, false, -1}, {1, false, -1}, {8, true, -1},
                          {2, false, 1},  {5, true, 1},   {0, false, 1}};
    const graphics::Point move{0.1f, 0.05f};
    const float ratio = 1.5f;
    const auto overlay = gpu::test::makeImage(kW, kH, [](int, int) { return Rgba{128, 128, 128, 255}; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        auto blend = CustomOverlayBlendFilter::create();
        ASSERT_TRUE(blend);
        blend->setOrientation(c.orientation);
        blend->setFlipSizeRatio(c.flip);
        blend->setSourceRatio(ratio);
        blend->setSourceMove(move);
        auto out = renderTwoInputs(blend, overlay, gpu::test::makeImage(kSize, kSize, coordinatePixel));
        ASSERT_TRUE(out);
        const float m = std::max(kW, kH);
        const graphics::Point sizeRatio =
            c.flip ? graphics::Point{m / kW, m / kH} : graphics::Point{m / kH, m / kW};
        EXPECT_FLOAT_EQ(blend->sizeRatio().x, sizeRatio.x);
        EXPECT_FLOAT_EQ(blend->sizeRatio().y, sizeRatio.y);
        gpu::test::expectImageNear(
            *out, kW, kH,
            [&](int x, int y) {
                const float u = effects::test::texel(x, kW), v = effects::test::texel(y, kH);
                // The square face behind the 4 × 3 overlay: its centred part at the overlay's shape.
                const float cropY = (float(kSize) / kSize) / (float(kW) / kH);
                const graphics::Point p{
                    (u - 0.5f) * ratio + move.x * sizeRatio.x + 0.5f,
                    ((v - 0.5f) * ratio + c.moveYSign * move.y * sizeRatio.y) * cropY + 0.5f};
                const Colour face = faceAt(p);
                return gpu::test::rgbaOf({overlayBlend(face[0], 128 / 255.0f),
                                          overlayBlend(face[1], 128 / 255.0f),
                                          overlayBlend(face[2], 128 / 255.0f), 1});
            },
            3);
    }
}

TEST_F(PictureFiltersTest, BlackAndWhitePrintsFourLevelsWeighingRedMost) {
    auto filter = BlackAndWhiteFilter::create();
    ASSERT_TRUE(filter);
    EXPECT_FLOAT_EQ(filter->threshold(), 0.58f);
    struct Case {
        Rgba in;
        int level;
    };
    // Greys 0.592, 0.573, 0.553 and 0.529 against 0.58, then pure red (0.59) and pure green (0.3).
    const Case cases[] = {{{151, 151, 151, 255}, 255}, {{146, 146, 146, 255}, 242},
                          {{141, 141, 141, 255}, 230}, {{135, 135, 135, 255}, 0},
                          {{255, 0, 0, 255}, 255},     {{0, 255, 0, 255}, 0}};
    auto out =
        filter->newImageByFilteringImage(gpu::test::makeImage(6, 1, [&](int x, int) { return cases[x].in; }));
    ASSERT_TRUE(out);
    gpu::test::expectImageNear(
        *out, 6, 1,
        [&](int x, int) {
            const int l = cases[x].level;
            return Rgba{l, l, l, 255};
        },
        1);
}

}  // namespace
