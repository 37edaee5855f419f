/*
 * Checks that guarded view calls abort off the main thread, and guarded GL calls abort off the GL
 * queue, with a message naming the call. Each also stays quiet when it runs where it belongs.
 * SetUp turns the checks on and requires a working GL context. Each EXPECT_DEATH case runs in a
 * child process, and naming() adapts the expected function name to how the compiler prints it.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/foundation/ThreadChecks.h"
#include "platform/gpu/Framebuffer.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PictureSource.h"
#include "platform/gpu/ShaderFilter.h"
#include "platform/gpu/Texture.h"
#include "platform/gpu/TextureUpload.h"
#include "platform/ui/core/View.h"

namespace {

using graphics::Rect;

// Joining the thread means the work has finished, or the process has died, before this returns.
void onAnotherThread(const std::function<void()>& work) {
    std::thread(work).join();
}

// All bytes are 128, alpha included, across bytesPerRow×4 for the four rows.
graphics::ImagePtr grayPicture() {
    auto image = graphics::Image::create(4, 4, graphics::PixelFormat::RGBA);
    std::fill(image->mutablePixels(), image->mutablePixels() + image->bytesPerRow() * 4, uint8_t(128));
    return image;
}

// Debug builds have the checks on by themselves; this process turns them on in any build, so that
// they are shown to work in the release builds that CI makes as well. Death tests re-run the test
// in a fresh process, which is the safe way with the GL queue's thread already running.
class ThreadChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        foundation::setThreadChecksEnabled(true);
        ASSERT_TRUE(gpu::GlQueue::shared().hasContext()) << gpu::GlQueue::shared().contextError();
    }
};

// GCC names a function with its scope (ui::View::addSubview), clang by its name alone (addSubview).
std::string naming(std::string_view pattern) {
#if defined(__clang__)
    // Worked through: in "ui::View::addSubview.* must…", find('.') lands on ".*" and the last "::"
    // before it is cut off with everything to its left, leaving "addSubview.* must…".
    const size_t scope = pattern.rfind("::", pattern.find('.'));
    if (scope != std::string_view::npos) pattern.remove_prefix(scope + 2);
#endif
    return std::string(pattern);
}

TEST_F(ThreadChecksTest, ViewWorkOffTheMainThreadAbortsNamingTheCall) {
    auto root = ui::View::create(Rect::make(0, 0, 100, 100));
    auto child = ui::View::create(Rect::make(10, 10, 20, 20));
    auto another = ui::View::create();
    root->addSubview(child);
    struct Case {
        const char* what;
        std::function<void()> work;
        const char* message;
    };
    const Case cases[] = {
        {"a tree change", [&] { root->addSubview(another); },
         "ui::View::addSubview.* must run on the main thread"},
        {"a removal", [&] { child->removeFromSuperview(); },
         "ui::View::removeFromSuperview.* must run on the main thread"},
        {"a new frame", [&] { child->setFrame(Rect::make(0, 0, 5, 5)); },
         "ui::View::setFrame.* must run on the main thread"},
        {"layout", [&] { root->layoutIfNeeded(); }, "ui::View::layoutIfNeeded.* must run on the main thread"},
        {"hit testing",
         [&] {
             root->hitTest({15, 15}, nullptr);
         },
         "ui::View::hitTest.* must run on the main thread"},
        {"a layer's look", [&] { child->setAlpha(0.5f); },
         "ui::Layer::setOpacity.* must run on the main thread"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(onAnotherThread(c.work),
                     "thread check failed: .*" + naming(c.message) + ".* but ran on another thread");
    }
}

TEST_F(ThreadChecksTest, GlWorkOffTheGlQueueAbortsNamingTheCall) {
    auto filter = gpu::ShaderFilter::create(gpu::kPassthroughFragmentShader);
    ASSERT_TRUE(filter);
    auto framebuffer = gpu::Framebuffer::create(4, 4);
    ASSERT_TRUE(framebuffer);
    const auto picture = grayPicture();
    struct Case {
        const char* what;
        std::function<void()> work;
        const char* message;
    };
    const Case cases[] = {
        {"a filter asked to render on the main thread",
         [&] { filter->newFrameReadyAtTime(gpu::FrameTime::still(), 0); },
         "gpu::ShaderFilter::newFrameReadyAtTime.* must run on the GL queue .* but ran on the main thread"},
        {"a framebuffer bound on the main thread", [&] { framebuffer->bind(); },
         "gpu::Framebuffer::bind.* must run on the GL queue .* but ran on the main thread"},
        {"a texture made on the main thread", [&] { gpu::Texture::createForUpload(4, 4, GL_RGBA); },
         "gpu::Texture::createForUpload.* must run on the GL queue"},
        {"a picture uploaded on a worker", [&] { onAnotherThread([&] { gpu::uploadImage(picture); }); },
         "gpu::uploadImage.* must run on the GL queue .* but ran on another thread"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The work runs on the test's own thread, which the messages call the main thread.
        EXPECT_DEATH(c.work(), "thread check failed: .*" + naming(c.message));
    }
}

// The checks must not fire on the work they guard when it runs where it belongs.
TEST_F(ThreadChecksTest, WorkOnItsOwnThreadPasses) {
    auto root = ui::View::create(Rect::make(0, 0, 100, 100));
    auto child = ui::View::create(Rect::make(10, 10, 20, 20));
    root->addSubview(child);
    child->setAlpha(0.5f);
    root->layoutIfNeeded();
    EXPECT_EQ(root->hitTest({15, 15}, nullptr), child);

    auto filter = gpu::ShaderFilter::create(gpu::kPassthroughFragmentShader);
    ASSERT_TRUE(filter);
    auto source = gpu::PictureSource::create(grayPicture());
    ASSERT_TRUE(source);
    // Asked for before processing, so that the filter's output can be read back afterwards.
    filter->prepareForImageCapture();
    source->addTarget(filter);
    source->synchronizedProcessImage();
    auto output = filter->newImageFromCurrentlyProcessedOutput();
    ASSERT_TRUE(output);
    // A passthrough shader leaves the grey input's first byte at 128.
    EXPECT_EQ(output->pixels()[0], 128);
    // The same texture call that aborted on the main thread must succeed once it is run on the GL
    // queue.
    gpu::GlQueue::shared().runSync([] { EXPECT_TRUE(gpu::Texture::createForUpload(4, 4, GL_RGBA)); });
}

}  // namespace
