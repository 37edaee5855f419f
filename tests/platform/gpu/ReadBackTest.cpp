/*
 * Checks the two ways a ShaderFilter reads its last frame back into an image. One is a plain copy
 * that leaves later rendering free. The other is a shared read back after prepareForImageCapture:
 * its image points at the render target's pixels, and preventRendering stays set until that image
 * is released. Frames go through the render helper, then newImageFromCurrentlyProcessedOutput
 * reads them back, and the tests inspect preventRendering, renderTargetForUnlock and
 * hasFramebuffer. Whole-image filtering and the sideways read backs are covered as well. A red
 * channel set to a chosen level tells one frame from another.
 */
#include <gtest/gtest.h>

#include "platform/gpu/ColorLookupFilter.h"
#include "platform/gpu/PictureSource.h"
#include "platform/gpu/ShaderFilter.h"
#include "tests/platform/gpu/GpuTestSupport.h"

namespace gpu::test {
namespace {

// Red carries the level, green x × 20 and blue y × 30; for example flat(40) at (2, 1) is {40, 40,
// 30, 255}.
graphics::ImagePtr flat(int level, int w = 6, int h = 4) {
    return makeImage(w, h, [=](int x, int y) { return Rgba{level, x * 20, y * 30, 255}; });
}

// Renders `image` through `filter` the way the still filtering does: on a fresh picture at index 0.
void render(const std::shared_ptr<ShaderFilter>& filter, const graphics::ImagePtr& image) {
    auto picture = PictureSource::create(image);
    picture->addTarget(filter, 0);
    picture->synchronizedProcessImage();
    // Detaching after the synchronous pass lets the next call attach the filter at index 0 again.
    picture->removeTarget(filter);
}

// Only checks 6 × 4 images, so it fits flat only at its default size.
void expectFlat(const graphics::Image& image, int level) {
    expectImageNear(image, 6, 4, [=](int x, int y) { return Rgba{level, x * 20, y * 30, 255}; });
}

TEST_F(GlTest, CopyingReadBackLeavesRenderingAlone) {
    struct Case {
        bool fastUpload, prepared;
    };
    // Each of these combinations is expected to copy: prepared without fast upload, fast upload
    // without preparation, and neither.
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        // std::to_string takes the bools as ints, so the trace reads as "01" for no fast upload
        // but prepared.
        SCOPED_TRACE(std::to_string(c.fastUpload) + std::to_string(c.prepared));
        GlQueue::shared().setSupportsFastTextureUpload(c.fastUpload);
        auto filter = ShaderFilter::create(kPassthroughFragmentShader);
        if (c.prepared) filter->prepareForImageCapture();
        render(filter, flat(40));
        auto first = filter->newImageFromCurrentlyProcessedOutput();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->format(), graphics::PixelFormat::RGBA);
        // Six RGBA pixels of 4 bytes each give rows of 24 bytes.
        EXPECT_EQ(first->bytesPerRow(), 6u * 4);
        EXPECT_FALSE(filter->preventRendering());
        EXPECT_EQ(filter->renderTargetForUnlock(), nullptr);

        render(filter, flat(200));
        auto second = filter->newImageFromCurrentlyProcessedOutput();
        expectFlat(*second, 200);
        expectFlat(*first, 40);  // a copy, untouched by the later frame
    }
}

TEST_F(GlTest, FastReadBackSharesThePixelsAndHoldsRenderingUntilReleased) {
    auto filter = ShaderFilter::create(kPassthroughFragmentShader);
    auto sink = RecordingTarget::create();
    filter->addTarget(sink);
    // Preparing before the first frame is what lets that frame's read back share the pixels
    // instead of copying them.
    filter->prepareForImageCapture();
    render(filter, flat(40));
    ASSERT_EQ(sink->frames.size(), 1u);

    auto image = filter->newImageFromCurrentlyProcessedOutput(graphics::ImageOrientation::Right);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->orientation(), graphics::ImageOrientation::Right);
    // The image's pixels are the very target the filter will unlock when the image goes.
    EXPECT_EQ(image->pixels(), filter->renderTargetForUnlock().get());
    EXPECT_TRUE(filter->preventRendering());

    // Held back: nothing renders over the shared pixels.
    render(filter, flat(200));
    // The count stays at one, so the held target blocked the second frame from reaching the sink.
    EXPECT_EQ(sink->frames.size(), 1u);
    expectFlat(*image, 40);

    // Releasing the only shared image unlocks the target and also drops the framebuffer.
    image.reset();
    EXPECT_EQ(filter->renderTargetForUnlock(), nullptr);
    EXPECT_FALSE(filter->preventRendering());
    EXPECT_FALSE(filter->hasFramebuffer());

    render(filter, flat(200));
    EXPECT_EQ(sink->frames.size(), 2u);
    auto next = filter->newImageFromCurrentlyProcessedOutput();
    expectFlat(*next, 200);
    // Once unlocked, a later read back shares again, now with the current render target.
    EXPECT_EQ(next->pixels(), filter->renderTarget().get());
}

TEST_F(GlTest, SecondFastReadBackWhileOneIsHeldGetsACopyAndUnlocksOnce) {
    for (const bool releaseSharedFirst : {true, false}) {
        SCOPED_TRACE(releaseSharedFirst);
        auto filter = ShaderFilter::create(kPassthroughFragmentShader);
        filter->prepareForImageCapture();
        render(filter, flat(90));
        // The first read back takes the shared pixels; the second finds them held and must copy.
        auto shared = filter->newImageFromCurrentlyProcessedOutput();
        auto copy = filter->newImageFromCurrentlyProcessedOutput();
        ASSERT_TRUE(shared && copy);
        EXPECT_NE(copy->pixels(), shared->pixels());
        expectFlat(*copy, 90);

        if (releaseSharedFirst) {
            shared.reset();
            // Releasing the shared image ends the hold; the copy's release afterwards changes
            // nothing.
            EXPECT_FALSE(filter->preventRendering());
            copy.reset();
            EXPECT_FALSE(filter->preventRendering());
        } else {
            copy.reset();
            EXPECT_TRUE(filter->preventRendering());  // the shared image still holds the pixels
            shared.reset();
            EXPECT_FALSE(filter->preventRendering());
        }
        EXPECT_EQ(filter->renderTargetForUnlock(), nullptr);
    }
}

TEST_F(GlTest, FastImageOutlivesTheFramebufferAndTheFilter) {
    auto filter = ShaderFilter::create(kPassthroughFragmentShader);
    filter->prepareForImageCapture();
    render(filter, flat(120));
    auto image = filter->newImageFromCurrentlyProcessedOutput();
    // The framebuffer goes away while the image still owns the pixels it shared.
    filter->cleanupOutputImage();
    EXPECT_FALSE(filter->hasFramebuffer());
    std::weak_ptr<ShaderFilter> weak = filter;
    filter.reset();
    EXPECT_FALSE(weak.expired());  // the image's release still has to reach it
    expectFlat(*image, 120);
    image.reset();
    // The image was the last owner of the filter, so releasing it frees the filter.
    EXPECT_TRUE(weak.expired());
}

TEST_F(GlTest, ReadBackBeforeAnyFrameGivesNoImage) {
    for (const bool prepared : {false, true}) {
        auto filter = ShaderFilter::create(kPassthroughFragmentShader);
        if (prepared) filter->prepareForImageCapture();
        // Whether or not capture was prepared, no frame means no image and no hold.
        EXPECT_EQ(filter->newImageFromCurrentlyProcessedOutput(), nullptr);
        EXPECT_FALSE(filter->preventRendering());
    }
}

TEST_F(GlTest, WholeImageFilteringDetachesItsPictureInBothReadBackModes) {
    for (const bool fast : {true, false}) {
        SCOPED_TRACE(fast);
        GlQueue::shared().setSupportsFastTextureUpload(fast);
        // Identity lookup: the output is the input.
        auto lookup = PictureSource::create(makeImage(512, 512, [](int x, int y) {
            return Rgba{(x % 64) * 255 / 63, (y % 64) * 255 / 63, ((y / 64) * 8 + x / 64) * 255 / 63, 255};
        }));
        auto filter = ColorLookupFilter::create();
        // The lookup stays on index 1 for the whole loop; each filtered image is attached
        // temporarily at index 0.
        lookup->addTarget(filter, 1);
        lookup->processImage();
        for (const int level : {60, 180}) {
            auto out = filter->newImageByFilteringImage(flat(level));
            ASSERT_TRUE(out);
            expectImageNear(
                *out, 6, 4,
                [=](int x, int y) {
                    return Rgba{level, x * 20, y * 30, 255};
                },
                3);
            // The temporary picture is gone from index 0, so the next plain add lands there again.
            EXPECT_EQ(filter->nextAvailableTextureIndex(), 0);
        }
        // The lookup keeps index 1 after both filterings.
        EXPECT_EQ(lookup->textureIndexOfTarget(filter), 1);
    }
}

TEST_F(GlTest, WholeImageFilteringOfALargeStill) {
    auto filter = ShaderFilter::create(kPassthroughFragmentShader);
    // An odd width of 1001 gives rows of 4004 bytes, and the zero tolerance below demands every
    // pixel exactly.
    auto big = makeImage(1001, 750, [](int x, int y) { return Rgba{x % 256, y % 256, 7, 255}; });
    auto out = filter->newImageByFilteringImage(big);
    ASSERT_TRUE(out);
    expectImageNear(
        *out, 1001, 750,
        [](int x, int y) {
            return Rgba{x % 256, y % 256, 7, 255};
        },
        0);
}

TEST_F(GlTest, SidewaysReadBackUsesTheSwappedInputSize) {
    auto filter = ShaderFilter::create(kPassthroughFragmentShader);
    filter->setInputSize({6, 4}, 0);
    // A 6 × 4 input reads back sideways as 4 × 6.
    EXPECT_EQ(filter->sizeOfFBO2(), (graphics::Size{4, 6}));
    struct Case {
        int deviceOrientation;
        graphics::ImageOrientation expected;
    };
    // Device orientations 4, 3, 2 and 1 map to Right, Left, Down and Up; 0 and 5 fall back to Up.
    const Case cases[] = {{4, graphics::ImageOrientation::Right}, {3, graphics::ImageOrientation::Left},
                          {2, graphics::ImageOrientation::Down},  {1, graphics::ImageOrientation::Up},
                          {0, graphics::ImageOrientation::Up},    {5, graphics::ImageOrientation::Up}};
    for (const auto& c : cases) {
        auto image = filter->imageFromCurrentlyProcessedOutput2(c.deviceOrientation);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 4);
        EXPECT_EQ(image->pixelHeight(), 6);
        EXPECT_EQ(image->orientation(), c.expected);
    }
    EXPECT_TRUE(filter->hasFramebuffer());  // made on demand

    // A square output reads back as rendered.
    auto square = ShaderFilter::create(kPassthroughFragmentShader);
    // A square input looks the same whether or not width and height are swapped, so Up must return
    // it exactly.
    render(square, makeImage(4, 4, [](int x, int y) { return Rgba{x * 60, y * 60, 9, 255}; }));
    auto out = square->imageFromCurrentlyProcessedOutputWithOrientation2(graphics::ImageOrientation::Up);
    expectImageNear(
        *out, 4, 4,
        [](int x, int y) {
            return Rgba{x * 60, y * 60, 9, 255};
        },
        0);
}

}  // namespace
}  // namespace gpu::test
