/*
 * Exercises ShaderFilter and two subclasses against outputs worked out on the CPU from the small
 * shaders defined here. The cases cover uniforms that stay with each filter, a build failure
 * reported through an error, the pixel mapping of each Rotation, CropFilter regions, a forced
 * processing size and TwoPassFilter's texel offsets. Each test configures a filter, runs
 * newImageByFilteringImage and compares pixels with expectImageNear or pixelAt.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/gpu/CropFilter.h"
#include "platform/gpu/ShaderFilter.h"
#include "platform/gpu/TwoPassFilter.h"
#include "tests/platform/gpu/GpuTestSupport.h"

namespace gpu::test {
namespace {

// Uses one uniform of each setter kind: float, point, size and int. The colour is scaled and
// offset per channel, clamped, optionally inverted, and given blueAndAlpha.y as alpha.
const char* const kAffineShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float gain;
uniform highp vec2 offsetRG;
uniform highp vec2 blueAndAlpha;
uniform int invert;
void main() {
    highp vec4 c = texture2D(inputImageTexture, textureCoordinate);
    highp vec3 rgb = clamp(c.rgb * gain + vec3(offsetRG, blueAndAlpha.x), 0.0, 1.0);
    if (invert == 1) rgb = 1.0 - rgb;
    gl_FragColor = vec4(rgb, blueAndAlpha.y);
}
)";

// Clamps to 0..1 and rounds to a byte level; for example 0.6 becomes 153.
int level(float v) {
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

TEST_F(GlTest, UniformsOfEveryKindReachTheShaderAndStayPerFilter) {
    auto input = makeImage(5, 3, [](int x, int y) { return Rgba{x * 50, y * 100, 200 - x * 30, 255}; });
    // Two filters over the same compiled program: each must draw with its own values.
    auto first = ShaderFilter::create(kAffineShader);
    auto second = ShaderFilter::create(kAffineShader);
    ASSERT_TRUE(first && second);
    // Both filters share one program object, so the uniform values must be stored per filter and
    // applied when each one draws.
    ASSERT_EQ(first->program(), second->program());
    first->setFloat(0.9f, "gain");
    first->setFloat(0.5f, "gain");  // applied in order: the later value wins
    first->setPoint({0.1f, 0.2f}, "offsetRG");
    first->setSize({0.3f, 0.6f}, "blueAndAlpha");
    first->setInteger(1, "invert");
    second->setFloat(1.0f, "gain");
    second->setPoint({0, 0}, "offsetRG");
    second->setSize({0, 1}, "blueAndAlpha");
    second->setInteger(0, "invert");

    auto a = first->newImageByFilteringImage(input);
    auto b = second->newImageByFilteringImage(input);
    ASSERT_TRUE(a && b);
    expectImageNear(*a, 5, 3, [](int x, int y) {
        const float r = x * 50 / 255.f, g = y * 100 / 255.f, bl = (200 - x * 30) / 255.f;
        // Green in row 1, for example: 100 / 255 × 0.5 + 0.2 inverted is 255 − 50 − 51 = 154.
        return Rgba{level(1 - std::min(1.f, r * 0.5f + 0.1f)), level(1 - std::min(1.f, g * 0.5f + 0.2f)),
                    level(1 - std::min(1.f, bl * 0.5f + 0.3f)), level(0.6f)};
    });
    // Gain 1, zero offsets, alpha 1 and no inversion give the input back.
    expectImageNear(*b, 5, 3, [](int x, int y) { return Rgba{x * 50, y * 100, 200 - x * 30, 255}; });
}

TEST_F(GlTest, ShaderThatDoesNotBuildYieldsNoFilterAndTheShaderLog) {
    foundation::ErrorPtr error;
    // Building fails on an undeclared identifier; the error carries domain "gpu" and a shader log
    // naming the stage and the identifier.
    auto filter = ShaderFilter::create("void main() { gl_FragColor = undefinedThing; }", &error);
    EXPECT_EQ(filter, nullptr);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "gpu");
    EXPECT_NE(error->localizedDescription().find("fragment shader"), std::string::npos);
    EXPECT_NE(error->localizedDescription().find("undefinedThing"), std::string::npos);
}

// A 2 × 3 picture whose pixels are the letters A-F, row by row:  A B / C D / E F.
Rgba letter(char c) {
    // A maps to 40 and F to 240, in red only; distinct levels let an exact match show which stored
    // pixel landed where.
    return Rgba{(c - 'A' + 1) * 40, 0, 0, 255};
}

TEST_F(GlTest, EveryRotationTurnsTheInputAsNamed) {
    const char* rows = "ABCDEF";
    auto input = makeImage(2, 3, [&](int x, int y) { return letter(rows[y * 2 + x]); });
    // Rows are listed top to bottom. RotateLeft, for example, gives a 3 × 2 output whose top row
    // BDF is the stored right column read downward.
    const std::map<Rotation, std::vector<std::string>> expected = {
        {Rotation::None, {"AB", "CD", "EF"}},
        {Rotation::RotateLeft, {"BDF", "ACE"}},
        {Rotation::RotateRight, {"ECA", "FDB"}},
        {Rotation::FlipVertical, {"EF", "CD", "AB"}},
        {Rotation::FlipHorizontal, {"BA", "DC", "FE"}},
        {Rotation::RotateRightFlipVertical, {"FDB", "ECA"}},
        {Rotation::RotateRightFlipHorizontal, {"ACE", "BDF"}},
        {Rotation::Rotate180, {"FE", "DC", "BA"}},
    };
    // Not a structured binding: clang 14 does not let the lambda below capture one.
    for (const auto& entry : expected) {
        const Rotation rotation = entry.first;
        const std::vector<std::string>& want = entry.second;
        SCOPED_TRACE(int(rotation));
        auto filter = ShaderFilter::create(kPassthroughFragmentShader);
        filter->setInputRotation(rotation, 0);
        auto out = filter->newImageByFilteringImage(input);
        ASSERT_TRUE(out);
        // The output size comes from the expected rows: turning rotations give 3 wide and 2 high.
        const int w = int(want[0].size()), h = int(want.size());
        expectImageNear(
            *out, w, h, [&](int x, int y) { return letter(want[y][x]); }, 0);
        // inputSize reports the size after rotation, not the stored 2 × 3.
        EXPECT_EQ(filter->inputSize(), (graphics::Size{float(w), float(h)}));
    }
}

TEST_F(GlTest, CropTakesANormalisedRegionOfTheUprightFrame) {
    // Straight RGBA is copied, camera BGRX drawn; both give the region's texels as they are.
    auto input = makeImage(4, 4, [](int x, int y) { return Rgba{x * 60, y * 60, 0, 255}; });
    for (const auto& picture : {input, input->convertedTo(graphics::PixelFormat::BGRX)}) {
        SCOPED_TRACE(int(picture->format()));
        // The rect's y of 0.25 and height of 0.5 pick rows 1 and 2 of 4, hence the green of (y +
        // 1) × 60.
        auto crop = CropFilter::create(graphics::Rect::make(0, 0.25f, 1, 0.5f));
        auto out = crop->newImageByFilteringImage(picture);
        ASSERT_TRUE(out);
        expectImageNear(
            *out, 4, 2,
            [](int x, int y) {
                return Rgba{x * 60, (y + 1) * 60, 0, 255};
            },
            0);
    }
    graphics::ImagePtr out;

    // Stored 2 × 4, shown turned right as 4 × 2: the right half of what is shown.
    auto tall = makeImage(2, 4, [](int x, int y) { return Rgba{x * 60, y * 60, 0, 255}; });
    // The right half of the 4 × 2 view is 2 × 2.
    auto turned = CropFilter::create(graphics::Rect::make(0.5f, 0, 0.5f, 1));
    turned->setInputRotation(Rotation::RotateRight, 0);
    out = turned->newImageByFilteringImage(tall);
    ASSERT_TRUE(out);
    expectImageNear(
        *out, 2, 2,
        [](int x, int y) {
            // Output (0, 0) reads stored pixel (0, 1), giving {0, 60, 0, 255}.
            return Rgba{y * 60, (1 - x) * 60, 0, 255};
        },
        0);
}

TEST_F(GlTest, ForcedSizeOverridesTheInputSizeUntilCleared) {
    auto input = makeImage(8, 4, [](int, int) { return Rgba{100, 150, 200, 255}; });
    auto filter = ShaderFilter::create(kPassthroughFragmentShader);
    // A uniform input makes the output independent of how the picture is scaled down to 4 × 2.
    filter->forceProcessingAtSize({4, 2});
    auto out = filter->newImageByFilteringImage(input);
    expectImageNear(*out, 4, 2, [](int, int) { return Rgba{100, 150, 200, 255}; });
    out.reset();
    // An empty size removes the override, so the 8-pixel input width returns.
    filter->forceProcessingAtSize({});
    out = filter->newImageByFilteringImage(input);
    EXPECT_EQ(out->pixelWidth(), 8);
}

// Ignores its input and writes its offsets × 16 into red and green; the second pass keeps those
// channels, puts width offset × 8 into blue and 1 − height offset into alpha.
const char* const kFirstPassShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
void main() { gl_FragColor = vec4(texelWidthOffset * 16.0, texelHeightOffset * 16.0, 0.0, 1.0); }
)";
const char* const kSecondPassShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
void main() {
    gl_FragColor = vec4(texture2D(inputImageTexture, textureCoordinate).rg, texelWidthOffset * 8.0,
                        1.0 - texelHeightOffset);
}
)";

TEST_F(GlTest, TwoPassFilterGivesEachPassItsTexelOffsets) {
    // Stored 16 × 32. Upright w × h: first pass 1/h down (or across when turned), second 1/w across.
    struct Case {
        Rotation rotation;
        Rgba expected;
    };
    const Case cases[] = {
        {Rotation::None, {0, 128, 128, 255}},        // h 32: height offset 1/32; w 16: width 1/16
        {Rotation::RotateRight, {255, 0, 64, 255}},  // h 16: width offset 1/16; w 32: width 1/32
        {Rotation::FlipHorizontal, {0, 128, 128, 255}},
    };
    auto input = makeImage(16, 32, [](int, int) { return Rgba{}; });
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.rotation));
        auto filter = TwoPassFilter::create(kDefaultVertexShader, kFirstPassShader, kDefaultVertexShader,
                                            kSecondPassShader);
        ASSERT_TRUE(filter);
        filter->setInputRotation(c.rotation, 0);
        auto out = filter->newImageByFilteringImage(input);
        ASSERT_TRUE(out);
        // The first pass ignores its input and every pixel of a pass gets the same offsets, so the
        // output is one colour and one interior pixel stands for all.
        const Rgba got = pixelAt(*out, 3, 3);
        EXPECT_NEAR(got.r, c.expected.r, 2);
        EXPECT_NEAR(got.g, c.expected.g, 2);
        EXPECT_NEAR(got.b, c.expected.b, 2);
        EXPECT_NEAR(got.a, c.expected.a, 2);
    }
}

// Writes the pass's width offset × 8 to red and its height offset × 8 to green, and carries the
// input's red into blue.
constexpr const char* kOffsetsShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
void main() {
    gl_FragColor = vec4(texelWidthOffset * 8.0, texelHeightOffset * 8.0,
                        texture2D(inputImageTexture, textureCoordinate).r, 1.0);
}
)";

TEST_F(GlTest, TwoPassesOverTheSameShaderKeepTheirOwnOffsets) {
    // Pass one writes its width offset (0) where pass two reads it back as blue; had both passes
    // shared their uniforms, pass one would have seen 1/16 and blue would be half.
    auto input = makeImage(16, 32, [](int, int) { return Rgba{}; });
    auto filter =
        TwoPassFilter::create(kDefaultVertexShader, kOffsetsShader, kDefaultVertexShader, kOffsetsShader);
    ASSERT_TRUE(filter);
    // Identical source still gives two programs, which is what keeps the two passes' uniforms
    // apart.
    EXPECT_NE(filter->program(), filter->secondProgram());
    auto out = filter->newImageByFilteringImage(input);
    ASSERT_TRUE(out);
    const Rgba got = pixelAt(*out, 3, 3);
    // Pass two's width offset 1/16 × 8 gives 0.5, or 128; its height offset 0 gives green 0; and
    // blue is pass one's red, a width offset of 0.
    EXPECT_NEAR(got.r, 128, 2);
    EXPECT_NEAR(got.g, 0, 2);
    EXPECT_NEAR(got.b, 0, 2);
}

}  // namespace
}  // namespace gpu::test
