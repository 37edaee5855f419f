/*
 * Tests the still-picture source: each supported pixel layout must give the same straight colours,
 * large pictures drop their texture after the frame, targets added late still get the last frame,
 * asynchronous processing reaches targets in the order they were added before its completion runs,
 * smooth scaling averages when shrinking, and a read-back writes nothing to stderr unless debug
 * logging is on. inLayout builds the layout test inputs with padded rows, and results are read
 * back through a passthrough shader filter.
 */
#include <gtest/gtest.h>

#include <future>

#include "platform/foundation/Log.h"
#include "platform/gpu/PictureSource.h"
#include "platform/gpu/ShaderFilter.h"
#include "tests/platform/gpu/GpuTestSupport.h"

namespace gpu::test {
namespace {

// Straight colours (r, g, b, a) laid out in `format`, with rows padded to 7 pixels.
graphics::ImagePtr inLayout(graphics::PixelFormat format, int w, int h,
                            const std::function<Rgba(int, int)>& pixel) {
    // Seven pixels of 4 bytes give a 28-byte stride, wider than the 5-pixel rows used, so the
    // reader must honour the stride rather than the width.
    const size_t stride = 7 * 4;
    // Zero-filled and shared, with the array deleter, so the wrapped image can hold the bytes.
    std::shared_ptr<uint8_t> bytes(new uint8_t[stride * h](), std::default_delete<uint8_t[]>());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba c = pixel(x, y);
            uint8_t* p = bytes.get() + stride * y + x * 4;
            // Premultiplies with rounding: v 100 at alpha 200 gives (20000 + 127) / 255 = 78.
            auto pre = [&](int v) { return uint8_t((v * c.a + 127) / 255); };
            switch (format) {
                case graphics::PixelFormat::RGBA:
                    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
                    break;
                case graphics::PixelFormat::BGRAPremultiplied:
                    p[0] = pre(c.b), p[1] = pre(c.g), p[2] = pre(c.r), p[3] = c.a;
                    break;
                case graphics::PixelFormat::BGRX:
                    // The fourth byte is a nonzero filler; the case list expects alpha 255
                    // whatever it holds.
                    p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = 7;
                    break;
                case graphics::PixelFormat::RGBAPremultiplied:
                    p[0] = pre(c.r), p[1] = pre(c.g), p[2] = pre(c.b), p[3] = c.a;
                    break;
            }
        }
    }
    return graphics::Image::wrap(w, h, format, stride, bytes);
}

TEST_F(GlTest, PictureSourceAcceptsEachPixelLayout) {
    struct Case {
        graphics::PixelFormat format;
        int alpha;  // what the frame's alpha should be
    };
    // Premultiplied at 200 requires dividing alpha back out; at 255 premultiplying changes
    // nothing.
    const Case cases[] = {
        {graphics::PixelFormat::RGBA, 200},
        {graphics::PixelFormat::BGRAPremultiplied, 200},
        {graphics::PixelFormat::BGRAPremultiplied, 255},
        {graphics::PixelFormat::BGRX, 255},  // the fourth byte is ignored
    };
    for (const auto& c : cases) {
        // Tags the failure with format and alpha combined into one number.
        SCOPED_TRACE(int(c.format) * 1000 + c.alpha);
        auto colour = [&](int x, int y) { return Rgba{x * 40, y * 80, 100, c.alpha}; };
        auto out = ShaderFilter::create(kPassthroughFragmentShader)
                       ->newImageByFilteringImage(inLayout(c.format, 5, 3, colour));
        ASSERT_TRUE(out);
        // Two levels allow for what the premultiply round trip loses.
        expectImageNear(*out, 5, 3, colour, 2);
    }
}

TEST_F(GlTest, LargePicturesFreeTheirTextureAfterTheFrame) {
    struct Case {
        int w, h;
        bool keepsTexture;
    };
    // 1000 × 750 keeps its texture, while 1001 on either side frees it.
    for (const auto& c : {Case{1000, 750, true}, Case{1001, 750, false}, Case{750, 1001, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto picture = PictureSource::create(graphics::Image::create(c.w, c.h, graphics::PixelFormat::RGBA));
        auto sink = RecordingTarget::create();
        picture->addTarget(sink);
        picture->synchronizedProcessImage();
        EXPECT_EQ(picture->outputTexture() != nullptr, c.keepsTexture);
        // The source can drop its texture while the target still holds the one it was handed.
        EXPECT_TRUE(sink->texture);  // the target keeps what it was given
        ASSERT_EQ(sink->frames.size(), 1u);
        // A still picture sends an indefinite frame time.
        EXPECT_TRUE(sink->frames[0].indefinite);
    }
}

TEST_F(GlTest, TargetsAddedAfterProcessingGetTheLastFrame) {
    // 1200 is wider than the 1001 the previous test expects to free its texture, so the late
    // target must be served even then.
    for (const int width : {8, 1200}) {
        auto picture = PictureSource::create(graphics::Image::create(width, 6, graphics::PixelFormat::RGBA));
        auto early = RecordingTarget::create();
        picture->addTarget(early, 0);
        auto beforeProcessing = RecordingTarget::create();
        // Added without an index, so the source takes slot 1 from nextAvailableTextureIndex, as
        // checked at the end.
        beforeProcessing->nextIndex = 1;
        picture->addTarget(beforeProcessing);
        EXPECT_TRUE(beforeProcessing->frames.empty());

        picture->synchronizedProcessImage();
        auto late = RecordingTarget::create();
        // Added after processing, with no second run: the frame must arrive during addTarget, at
        // the explicit index 1.
        picture->addTarget(late, 1);
        ASSERT_EQ(late->frames.size(), 1u);
        EXPECT_TRUE(late->frames[0].indefinite);
        EXPECT_EQ(late->frameIndices[0], 1);
        EXPECT_EQ(late->size, (graphics::Size{float(width), 6}));
        ASSERT_TRUE(late->texture);
        EXPECT_EQ(late->texture->width(), width);
        EXPECT_EQ(early->frames.size(), 1u);
        EXPECT_EQ(beforeProcessing->frameIndices, std::vector<int>{1});
    }
}

TEST_F(GlTest, AsynchronousProcessingDeliversInTargetOrderThenCompletes) {
    auto picture = PictureSource::create(graphics::Image::create(4, 4, graphics::PixelFormat::RGBA));
    std::vector<std::string> order;
    struct Named : RecordingTarget {
        std::vector<std::string>* log = nullptr;
        std::string name;
        void newFrameReadyAtTime(FrameTime t, int i) override {
            log->push_back(name);
            RecordingTarget::newFrameReadyAtTime(t, i);
        }
    };
    for (const char* name : {"a", "b", "c"}) {
        auto t = std::make_shared<Named>();
        t->log = &order;
        t->name = name;
        picture->addTarget(t);
    }
    std::promise<void> done;
    // The completion runs after the targets; waiting on the promise also makes the vector safe to
    // read here.
    picture->processImage([&] {
        order.push_back("done");
        done.set_value();
    });
    done.get_future().wait();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "done"}));
}

TEST_F(GlTest, SmoothScalingAveragesWhenShrinking) {
    // Black with a white 2 × 2 centre: a plain sample at the centre sees white, an averaged one grey.
    auto image = makeImage(8, 8, [](int x, int y) {
        const bool centre = (x == 3 || x == 4) && (y == 3 || y == 4);
        return centre ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
    });
    for (const bool smooth : {false, true}) {
        auto picture = PictureSource::create(image, smooth);
        auto filter = ShaderFilter::create(kPassthroughFragmentShader);
        // At 1 × 1 a plain sample lands on the white centre texels.
        filter->forceProcessingAtSize({1, 1});
        picture->addTarget(filter);
        picture->synchronizedProcessImage();
        auto out = filter->newImageFromCurrentlyProcessedOutput();
        ASSERT_TRUE(out);
        const int red = pixelAt(*out, 0, 0).r;
        if (smooth) {
            // Four white texels out of 64 average to 255 * 4 / 64 = 15, within 4 levels.
            EXPECT_NEAR(red, 255 * 4 / 64, 4);
        } else {
            EXPECT_EQ(red, 255);
        }
    }
}

// The read-back's trace is for debugging only: a run that did not ask for it prints nothing.
TEST_F(GlTest, AReadBackPrintsNothingUnlessDebugLinesAreAskedFor) {
    // A run with debug logging on would print, so the test skips instead of failing.
    if (foundation::debugLoggingEnabled()) GTEST_SKIP() << "debug lines were asked for";
    auto picture = PictureSource::create(makeImage(4, 4, [](int, int) { return Rgba{9, 9, 9, 255}; }));
    auto filter = ShaderFilter::create(kPassthroughFragmentShader);
    filter->prepareForImageCapture();
    picture->addTarget(filter);
    ::testing::internal::CaptureStderr();
    picture->synchronizedProcessImage();
    // The first read-back's image is dropped straight away; the second run and read-back follow
    // under the same capture.
    filter->newImageFromCurrentlyProcessedOutput().reset();
    picture->synchronizedProcessImage();
    EXPECT_TRUE(filter->newImageFromCurrentlyProcessedOutput());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace gpu::test
