#include <gtest/gtest.h>

#include <string>

#include "platform/gpu/ColorLookupFilter.h"
#include "platform/gpu/PictureSource.h"
#include "platform/gpu/Texture.h"
#include "platform/gpu/TwoInputShaderFilter.h"
#include "tests/platform/gpu/GpuTestSupport.h"

namespace gpu::test {
namespace {

const char* const kAddShader = R"(
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate2;
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;
void main() {
    gl_FragColor = vec4(texture2D(inputImageTexture, textureCoordinate).rg,
                        texture2D(inputImageTexture2, textureCoordinate2).rg);
}
)";

// Frames as "<index><s|t>": s a still, t a frame with a time.
int rendersFor(const std::string& sequence) {
    auto filter = TwoInputShaderFilter::create(kAddShader);
    auto sink = RecordingTarget::create();
    filter->addTarget(sink);
    auto texture = Texture::create(2, 2);
    GlQueue::shared().runSync([&] {
        for (int i = 0; i < 2; ++i) {
            filter->setInputSize({2, 2}, i);
            filter->setInputTexture(texture, i);
        }
        double t = 0;
        for (size_t i = 0; i + 1 < sequence.size(); i += 3) {
            const int index = sequence[i] - '0';
            filter->newFrameReadyAtTime(sequence[i + 1] == 's' ? FrameTime::still() : FrameTime::at(t += 1),
                                        index);
        }
    });
    return int(sink->frames.size());
}

TEST_F(GlTest, TwoInputFilterRendersWhenBothInputsAreFresh) {
    struct Case {
        const char* frames;
        int renders;
    };
    const Case cases[] = {
        {"0t 0t", 0},        // never anything on input 1
        {"0t 1t", 1},        // both since the last render
        {"0t 1t 0t", 1},     // input 1 has nothing new
        {"1s 0t 0t 0t", 3},  // camera frames over a still lookup picture
        {"1t 0t 0t", 1},     // a timed frame does not stay fresh
        {"0s 1t 1t", 2},     // camera on input 1 behind a still on input 0
        {"1s 0s 0s", 2},     // a picture processed again renders again
    };
    for (const auto& c : cases) EXPECT_EQ(rendersFor(c.frames), c.renders) << c.frames;
}

TEST_F(GlTest, TwoInputFilterPassesOnTheTimeOfTheFrameThatMadeItRender) {
    auto filter = TwoInputShaderFilter::create(kAddShader);
    auto sink = RecordingTarget::create();
    filter->addTarget(sink);
    auto texture = Texture::create(2, 2);
    GlQueue::shared().runSync([&] {
        for (int i = 0; i < 2; ++i) {
            filter->setInputSize({2, 2}, i);
            filter->setInputTexture(texture, i);
        }
        filter->newFrameReadyAtTime(FrameTime::at(7), 0);
        filter->newFrameReadyAtTime(FrameTime::still(), 1);
        filter->newFrameReadyAtTime(FrameTime::at(8), 0);
    });
    ASSERT_EQ(sink->frames.size(), 2u);
    EXPECT_EQ(sink->frames[0].seconds, 7);
    EXPECT_FALSE(sink->frames[0].indefinite);
    EXPECT_EQ(sink->frames[1].seconds, 8);
}

TEST_F(GlTest, SecondInputHasItsOwnRotation) {
    auto first = makeImage(2, 1, [](int, int) { return Rgba{0, 0, 0, 255}; });
    auto second = makeImage(1, 2, [](int, int y) { return Rgba{y * 200, 0, 0, 255}; });
    auto filter = TwoInputShaderFilter::create(kAddShader);
    auto a = PictureSource::create(first), b = PictureSource::create(second);
    filter->setInputRotation(Rotation::RotateLeft, 1);
    b->addTarget(filter, 1);
    b->processImage();
    a->addTarget(filter, 0);
    filter->prepareForImageCapture();
    a->synchronizedProcessImage();
    auto out = filter->newImageFromCurrentlyProcessedOutput();
    // Turned left, the 1 × 2 column (0 over 200) lies as a row: 0 on the left, 200 on the right.
    expectImageNear(*out, 2, 1, [](int x, int) { return Rgba{0, 0, x * 200, 0}; });
}

// The lookup image of f(r, g, b) in the tile layout: tile (b % 8, b / 8) of 64 × 64 pixels for
// blue level b, red across and green down inside it.
graphics::ImagePtr lookupImage(const std::function<Rgba(float, float, float)>& f) {
    return makeImage(512, 512, [&](int x, int y) {
        const int level = (y / 64) * 8 + x / 64;
        return f((x % 64) / 63.f, (y % 64) / 63.f, level / 63.f);
    });
}

TEST_F(GlTest, ColorLookupMapsThroughTilesAndMixesBlueLevels) {
    // A lookup that is linear in each channel, so the GPU's interpolation between lookup texels and
    // between the two blue tiles lands exactly on f; any swapped axis or tile order shows.
    auto f = [](float r, float g, float b) {
        return Rgba{int(std::lround(g * 255)), int(std::lround((1 - r) * 255)), int(std::lround(b * 127)),
                    255};
    };
    auto lookup = PictureSource::create(lookupImage(f));
    auto filter = ColorLookupFilter::create();
    ASSERT_TRUE(filter);
    lookup->addTarget(filter, 1);
    lookup->processImage();
    auto input = makeImage(16, 16, [](int x, int y) {
        return Rgba{x * 17, y * 17, (x * 7 + y * 11) % 256, 128};
    });
    auto out = filter->newImageByFilteringImage(input);
    ASSERT_TRUE(out);
    expectImageNear(*out, 16, 16, [&](int x, int y) {
        Rgba c = f(x * 17 / 255.f, y * 17 / 255.f, ((x * 7 + y * 11) % 256) / 255.f);
        c.a = 128;  // the input's alpha is kept
        return c;
    });
}

}  // namespace
}  // namespace gpu::test
