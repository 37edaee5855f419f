#include <gst/gst.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/media/CameraDevice.h"
#include "tests/platform/media/FatalCriticals.h"
#include "tests/platform/media/TestClip.h"

using namespace media;

namespace {

// Waits for something another thread reports; the bound only keeps a broken camera from hanging CI.
template <typename T>
class Mailbox {
public:
    void put(T value) {
        std::lock_guard lock(mutex_);
        if (!value_) value_ = std::move(value);
        cv_.notify_all();
    }
    std::optional<T> take() {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(20), [&] { return value_.has_value(); });
        return value_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::optional<T> value_;
};

struct Still {
    graphics::ImagePtr image;
    foundation::ErrorPtr error;
};

CameraDescriptor testPattern(CameraPosition position) {
    CameraDescriptor d;
    d.position = position;
    return d;
}

}  // namespace

TEST(CameraSelection, OptionPicksTestPatternsDevicesAndFiles) {
    auto test = CameraSelection::devices("test");
    ASSERT_EQ(test.size(), 2u);
    EXPECT_EQ(test[0], testPattern(CameraPosition::Back));
    EXPECT_EQ(test[1], testPattern(CameraPosition::Front));

    auto mixed = CameraSelection::devices("/dev/video2,/tmp/clip.webm");
    EXPECT_EQ(mixed[0].kind, CameraDescriptor::Kind::Webcam);
    EXPECT_EQ(mixed[0].location, "/dev/video2");
    EXPECT_EQ(mixed[1].kind, CameraDescriptor::Kind::VideoFile);
    EXPECT_EQ(mixed[1].position, CameraPosition::Front);

    auto single = CameraSelection::devices("/tmp/clip.webm");
    EXPECT_EQ(single[1].location, "/tmp/clip.webm");
}

TEST(CameraDevice, TestPatternDeliversFramesAndFullSizeStills) {
    auto camera = CameraDevice::create(testPattern(CameraPosition::Back));
    Mailbox<CameraFrame> frames;
    std::atomic<std::thread::id> frameThread{};
    camera->setFrameHandler([&](const CameraFrame& frame) {
        frameThread = std::this_thread::get_id();
        frames.put(frame);
    });
    ASSERT_EQ(camera->start(), nullptr);
    EXPECT_TRUE(camera->isRunning());

    auto frame = frames.take();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->image);
    EXPECT_EQ(frame->image->format(), graphics::PixelFormat::BGRX);
    EXPECT_GE(frame->image->pixelWidth(), 1280);
    EXPECT_EQ(frame->image->pixelWidth() * 3, frame->image->pixelHeight() * 4);
    EXPECT_NE(frameThread.load(), std::this_thread::get_id());

    Mailbox<Still> stills;
    camera->captureStillImage([&](graphics::ImagePtr image, foundation::ErrorPtr error) {
        stills.put({image, error});
    });
    auto still = stills.take();
    ASSERT_TRUE(still);
    ASSERT_TRUE(still->image);
    EXPECT_EQ(still->error, nullptr);
    EXPECT_EQ(still->image->pixelWidth(), camera->pixelWidth());
    EXPECT_EQ(still->image->pixelHeight(), camera->pixelHeight());
    EXPECT_EQ(still->image->bytesPerRow(), size_t(still->image->pixelWidth()) * 4);

    // The still's pixels are its own: they stay readable after the camera and its buffers are gone.
    camera->setFrameHandler(nullptr);
    frame.reset();
    camera->stop();
    camera.reset();
    const uint8_t* p = still->image->pixels();
    long sum = 0;
    for (size_t i = 0; i < still->image->bytesPerRow() * still->image->pixelHeight(); i += 4099) sum += p[i];
    EXPECT_GT(sum, 0);  // colour bars, not a blank buffer
}

TEST(CameraDevice, StillWithoutPictureAnswersAnError) {
    auto camera = CameraDevice::create(testPattern(CameraPosition::Front));
    Mailbox<Still> notStarted;
    camera->captureStillImage([&](graphics::ImagePtr image, foundation::ErrorPtr error) {
        notStarted.put({image, error});
    });
    auto result = notStarted.take();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->image, nullptr);
    ASSERT_NE(result->error, nullptr);
    EXPECT_FALSE(result->error->localizedDescription().empty());

    ASSERT_EQ(camera->start(), nullptr);
    camera->pause();
    Mailbox<Still> paused;
    camera->captureStillImage([&](graphics::ImagePtr image, foundation::ErrorPtr error) {
        paused.put({image, error});
    });
    result = paused.take();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->image, nullptr);
    EXPECT_NE(result->error, nullptr);

    camera->resume();
    Mailbox<Still> resumed;
    camera->captureStillImage([&](graphics::ImagePtr image, foundation::ErrorPtr error) {
        resumed.put({image, error});
    });
    result = resumed.take();
    ASSERT_TRUE(result);
    EXPECT_NE(result->image, nullptr);
    camera->stop();
}

// The user reads the reason in the preview: a few words and the camera's name, no pipeline detail.
TEST(CameraDevice, ACameraThatIsNotThereFailsToStartSayingSo) {
    struct Case {
        CameraDescriptor::Kind kind;
        const char* location;
        const char* reason;
    };
    const Case cases[] = {
        {CameraDescriptor::Kind::VideoFile, "/nonexistent/clip.webm",
         "No video file found at /nonexistent/clip.webm."},
        {CameraDescriptor::Kind::Webcam, "/dev/video-none", "No camera found at /dev/video-none."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        CameraDescriptor d;
        d.kind = c.kind;
        d.location = c.location;
        auto camera = CameraDevice::create(d);
        auto error = camera->start();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->localizedDescription(), c.reason);
        EXPECT_FALSE(camera->isRunning());
    }
}

// A short clip stands in for a camera and plays again from the start when it ends. The name holds
// pipeline syntax, which must reach the file source as a plain path.
TEST(CameraDevice, VideoFileLoopsAsACamera) {
    ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
    const foundation::testing::TemporaryFolder dir("tn-media");
    const auto clip = std::filesystem::path(dir.file("clip ! fakesink.avi"));
    ASSERT_NO_FATAL_FAILURE(
        media::testing::writeTestClip(clip.string(), "video/x-raw,width=322,height=240,framerate=30/1"));

    CameraDescriptor d;
    d.kind = CameraDescriptor::Kind::VideoFile;
    d.location = clip.string();
    auto camera = CameraDevice::create(d);
    Mailbox<int> enough;
    std::atomic<int> count{0};
    camera->setFrameHandler([&](const CameraFrame& frame) {
        EXPECT_EQ(frame.image->pixelWidth(), 322);
        if (++count == 10) enough.put(count);  // more frames than the clip holds
    });
    ASSERT_EQ(camera->start(), nullptr);
    EXPECT_TRUE(enough.take());
    camera->stop();
}

// Frames outlive their delivery (the preview uploads the newest one later, a still is copied from
// it), and a camera is paused, played again from the start and stopped while one is still held: the
// sink must be left free to reuse what it delivered. Criticals are fatal in these tests, so a misuse
// of the library stops the test where it happens.
TEST(CameraDevice, FramesHeldWhileTheCameraPausesLoopsAndStopsLeaveTheLibraryUnharmed) {
    ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
    const foundation::testing::TemporaryFolder dir("tn-media");
    for (const char* shape : {"width=1280,height=720", "width=720,height=1280"}) {
        SCOPED_TRACE(shape);
        const auto clip = std::filesystem::path(dir.file(std::string("clip-") + shape + ".avi"));
        ASSERT_NO_FATAL_FAILURE(media::testing::writeTestClip(
            clip.string(), std::string("video/x-raw,") + shape + ",framerate=30/1"));
        CameraDescriptor d;
        d.kind = CameraDescriptor::Kind::VideoFile;
        d.location = clip.string();
        auto camera = CameraDevice::create(d);
        std::mutex mutex;
        std::vector<graphics::ImagePtr> held;
        Mailbox<int> looped;
        std::atomic<int> count{0};
        camera->setFrameHandler([&](const CameraFrame& frame) {
            std::lock_guard lock(mutex);
            held.push_back(frame.image);
            if (++count == 10) looped.put(count);  // more frames than the clip holds
        });
        for (int round = 0; round < 3; ++round) {
            ASSERT_EQ(camera->start(), nullptr);
            ASSERT_TRUE(looped.take());
            camera->pause();
            camera->resume();
            camera->stop();
        }
        camera->setFrameHandler(nullptr);
        std::lock_guard lock(mutex);
        ASSERT_FALSE(held.empty());
        EXPECT_GT(held.back()->pixelWidth(), 0);
    }
}

TEST(CameraDeviceInput, TestPatternRecordsFocusUnderTheLock) {
    auto input = CameraDevice::create(testPattern(CameraPosition::Back))->input();
    EXPECT_TRUE(input->isFocusPointOfInterestSupported());
    EXPECT_TRUE(input->isFocusModeSupported(FocusMode::AutoFocus));

    input->setFocusPointOfInterest({0.1f, 0.2f});  // without the lock: ignored
    EXPECT_EQ(input->focusPointOfInterest(), (graphics::Point{0.5f, 0.5f}));

    ASSERT_TRUE(input->lockForConfiguration());
    EXPECT_FALSE(input->lockForConfiguration());  // one holder at a time
    input->setFocusPointOfInterest({0.25f, 0.75f});
    input->setFocusMode(FocusMode::AutoFocus);
    input->unlockForConfiguration();
    EXPECT_EQ(input->focusPointOfInterest(), (graphics::Point{0.25f, 0.75f}));
    EXPECT_EQ(input->focusMode(), FocusMode::AutoFocus);

    input->setRefusesConfigurationLock(true);
    foundation::ErrorPtr error;
    EXPECT_FALSE(input->lockForConfiguration(&error));
    EXPECT_NE(error, nullptr);
}

TEST(CameraDeviceInput, VideoFileHasNoFocus) {
    CameraDescriptor d;
    d.kind = CameraDescriptor::Kind::VideoFile;
    d.location = "/tmp/clip.webm";
    auto input = CameraDeviceInput::create(d);
    EXPECT_FALSE(input->isFocusPointOfInterestSupported());
    for (auto mode : {FocusMode::Locked, FocusMode::AutoFocus, FocusMode::ContinuousAutoFocus})
        EXPECT_FALSE(input->isFocusModeSupported(mode));
}
