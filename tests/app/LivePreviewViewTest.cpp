#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/LivePreviewView.h"
#include "platform/gpu/GlQueue.h"
#include "platform/media/CameraDescriptor.h"
#include "platform/ui/host/Renderer.h"

namespace {

// The first screen's live picture reaches the screen through the renderer: a GL view the
// renderer does not recognise would leave only its black background.
TEST(LivePreviewViewTest, TheRendererPaintsTheCamerasFrames) {
    ASSERT_TRUE(gpu::GlQueue::shared().hasContext()) << gpu::GlQueue::shared().contextError();
    media::CameraSelection::setOption("test");
    auto root = ui::View::create(graphics::Rect::make(0, 0, 80, 60));
    auto live = LivePreviewView::create(root->bounds());
    root->addSubview(live);
    auto renderer = ui::Renderer::create();
    renderer->render(*root, 1);  // tells the view the pixels it covers

    std::mutex mutex;
    std::condition_variable drawn;
    int frames = 0;
    live->setFrameDrawnHandler([&] {
        std::lock_guard lock(mutex);
        ++frames;
        drawn.notify_all();
    });
    ASSERT_TRUE(live->startCamera());
    {
        // Waits for an event, never for a time: the bound only keeps a broken camera from hanging.
        std::unique_lock lock(mutex);
        drawn.wait_for(lock, std::chrono::seconds(20), [&] { return frames >= 2; });
    }
    live->stopCamera();
    gpu::GlQueue::shared().runSync([] {});
    live->setFrameDrawnHandler({});
    ASSERT_GE(live->frameSerial(), 2u);

    const auto shown = renderer->render(*root, 1);
    ASSERT_TRUE(shown);
    int bright = 0;
    for (int y = 0; y < shown->pixelHeight(); ++y) {
        const uint8_t* row = shown->pixels() + size_t(y) * shown->bytesPerRow();
        for (int x = 0; x < shown->pixelWidth(); ++x)
            if (row[x * 4] + row[x * 4 + 1] + row[x * 4 + 2] > 300) ++bright;
    }
    // The test pattern's bars fill a good part of the picture.
    EXPECT_GT(bright, shown->pixelWidth() * shown->pixelHeight() / 5);
}

}  // namespace
