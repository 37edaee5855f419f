#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>

#include "GpuTestSupport.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/gpu/FilterView.h"
#include "platform/gpu/StillCameraSource.h"
#include "platform/media/CameraDescriptor.h"

namespace gpu::test {
namespace {

struct StillResult {
    graphics::ImagePtr image;
    foundation::ErrorPtr error;
};

StillResult captureStill(StillCameraSource& camera) {
    auto promise = std::make_shared<std::promise<StillResult>>();
    auto future = promise->get_future();
    camera.captureStillImageAsynchronously([promise](graphics::ImagePtr image, foundation::ErrorPtr error) {
        promise->set_value({image, error});
    });
    return future.get();
}

// Writes a short clip of the test pattern with the given raw video caps to `path`.
void writeClip(const std::string& path, const std::string& caps) {
    ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
    GstElement* writer = gst_parse_launch(
        ("videotestsrc num-buffers=4 ! " + caps + " ! jpegenc ! avimux ! filesink name=out").c_str(),
        nullptr);
    ASSERT_NE(writer, nullptr);
    GstElement* out = gst_bin_get_by_name(GST_BIN(writer), "out");
    g_object_set(out, "location", path.c_str(), nullptr);
    gst_object_unref(out);
    gst_element_set_state(writer, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(writer);
    GstMessage* done =
        gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    EXPECT_TRUE(done && GST_MESSAGE_TYPE(done) == GST_MESSAGE_EOS);
    if (done) gst_message_unref(done);
    gst_object_unref(bus);
    gst_element_set_state(writer, GST_STATE_NULL);
    gst_object_unref(writer);
}

class StillCameraSourceTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        media::CameraSelection::setOption("test");
    }
};

TEST_F(StillCameraSourceTest, StillIsAFullSizePictureOwningItsPixels) {
    auto camera = StillCameraSource::create();
    ASSERT_TRUE(camera->hasPhotoOutput());
    ASSERT_FALSE(camera->startCameraCapture());
    auto still = captureStill(*camera);
    camera->stopCameraCapture();
    ASSERT_TRUE(still.image) << (still.error ? still.error->localizedDescription() : "");
    EXPECT_FALSE(still.error);
    EXPECT_EQ(still.image->pixelWidth(), 1280);
    EXPECT_EQ(still.image->pixelHeight(), 960);
    EXPECT_EQ(still.image->bytesPerRow(), 1280u * 4);
}

// A video stored at 16 : 9 whose pixels are 3/4 as wide as they are high shows at 4 : 3: the live
// frames fill a 4 : 3 view without bands, and the photo is stored at that shape.
TEST_F(StillCameraSourceTest, AVideoWithNonSquarePixelsShowsAndStoresAtItsTrueShape) {
    const foundation::testing::TemporaryFolder dir("tn-gpu");
    const std::string clip = dir.file("anamorphic.avi");
    writeClip(clip, "video/x-raw,width=160,height=90,framerate=30/1,pixel-aspect-ratio=3/4");
    media::CameraSelection::setOption(clip);
    auto camera = StillCameraSource::create();
    auto view = FilterView::create({40, 30});
    std::promise<void> drawn;
    std::atomic<bool> once{false};
    view->setFrameDrawnHandler([&] {
        if (!once.exchange(true)) drawn.set_value();
    });
    camera->addTarget(view, 0);
    ASSERT_FALSE(camera->startCameraCapture());
    ASSERT_EQ(drawn.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(camera->outputFrameSize(), (graphics::Size{120, 90}));
    auto still = captureStill(*camera);
    camera->stopCameraCapture();
    view->setFrameDrawnHandler(nullptr);

    ASSERT_TRUE(still.image) << (still.error ? still.error->localizedDescription() : "");
    EXPECT_EQ(still.image->pixelWidth(), 120);
    EXPECT_EQ(still.image->pixelHeight(), 90);
    auto shown = view->snapshot();
    ASSERT_TRUE(shown);
    for (const int y : {1, 28}) {
        const Rgba edge = pixelAt(*shown, 10, y);
        EXPECT_GT(edge.r + edge.g + edge.b, 100) << "row " << y << " is a black band";
    }
}

TEST_F(StillCameraSourceTest, StillWithoutCaptureOrOutputAnswersAnError) {
    auto camera = StillCameraSource::create();
    auto stopped = captureStill(*camera);
    EXPECT_FALSE(stopped.image);
    EXPECT_TRUE(stopped.error);

    camera->removeInputsAndOutputs();
    EXPECT_FALSE(camera->hasPhotoOutput());
    auto removed = captureStill(*camera);
    EXPECT_FALSE(removed.image);
    EXPECT_TRUE(removed.error);
}

}  // namespace
}  // namespace gpu::test
