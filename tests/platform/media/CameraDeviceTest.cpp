#include <gst/gst.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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

// Whether the picture shows the test pattern's seven colour bars across its upper part (white, yellow,
// cyan, green, magenta, red, blue, at three quarters of full level), each channel read as on or off so
// that the clip's JPEG coding does not matter; names the first bar that is not there.
std::optional<std::string> missingColourBar(const graphics::Image& image) {
    static const struct {
        const char* name;
        bool r, g, b;
    } bars[] = {{"white", 1, 1, 1},   {"yellow", 1, 1, 0}, {"cyan", 0, 1, 1}, {"green", 0, 1, 0},
                {"magenta", 1, 0, 1}, {"red", 1, 0, 0},    {"blue", 0, 0, 1}};
    const int w = image.pixelWidth(), h = image.pixelHeight();
    for (int i = 0; i < 7; ++i) {
        // Every fourth row of the bar's middle, from the top tenth to half way down.
        for (int y = h / 10; y < h / 2; y += 4) {
            const uint8_t* p =
                image.pixels() + size_t(y) * image.bytesPerRow() + size_t((2 * i + 1) * w / 14) * 4;
            const auto on = [](uint8_t v, bool want) { return want ? v > 150 : v < 60; };
            if (!on(p[2], bars[i].r) || !on(p[1], bars[i].g) || !on(p[0], bars[i].b))
                return std::string(bars[i].name) + " bar at row " + std::to_string(y) + " shows " +
                       std::to_string(p[2]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[0]);
        }
    }
    return std::nullopt;
}

// A digest of the picture's pixels, row by row: a frame read again later must give the one it had.
size_t digestOf(const graphics::Image& image) {
    size_t digest = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        const auto* row = reinterpret_cast<const char*>(image.pixels() + size_t(y) * image.bytesPerRow());
        digest = digest * 31 + std::hash<std::string_view>()({row, size_t(image.pixelWidth()) * 4});
    }
    return digest;
}

// Frames outlive their delivery (the preview uploads the newest one later, a still is copied from
// it), and a camera is paused, played again from the start and stopped while one is still held: the
// sink must be left free to reuse what it delivered, and every frame held must still show what it
// showed. The clip scrolls a few pixels a frame, so a frame whose memory took another frame differs,
// while the bars stay where they are read. Criticals are fatal in these tests, so a misuse of the
// library stops the test where it happens.
TEST(CameraDevice, FramesHeldWhileTheCameraPausesLoopsAndStopsLeaveTheLibraryUnharmed) {
    ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
    const foundation::testing::TemporaryFolder dir("tn-media");
    for (const int width : {1280, 720}) {
        const std::string shape =
            "width=" + std::to_string(width) + ",height=" + std::to_string(width == 1280 ? 720 : 1280);
        SCOPED_TRACE(shape);
        const auto clip = std::filesystem::path(dir.file("clip-" + shape + ".avi"));
        ASSERT_NO_FATAL_FAILURE(media::testing::writeTestClip(
            clip.string(), "video/x-raw," + shape + ",framerate=30/1", "horizontal-speed=8"));
        CameraDescriptor d;
        d.kind = CameraDescriptor::Kind::VideoFile;
        d.location = clip.string();
        auto camera = CameraDevice::create(d);
        struct Held {
            graphics::ImagePtr image;
            size_t digest;
        };
        std::mutex mutex;
        std::vector<Held> held;
        std::vector<std::string> deliveredWrong;
        Mailbox<int> looped;
        std::atomic<int> count{0};
        camera->setFrameHandler([&](const CameraFrame& frame) {
            std::lock_guard lock(mutex);
            if (auto fault = missingColourBar(*frame.image)) deliveredWrong.push_back(*fault);
            held.push_back({frame.image, digestOf(*frame.image)});
            if (++count == 10) looped.put(count);  // more frames than the clip holds
        });
        // The first frame whose pixels changed since it came, if any. Read while the camera runs its
        // buffers round, and again once it is gone, where memory it gave back is no longer there.
        const auto changed = [&]() -> std::optional<std::string> {
            std::lock_guard lock(mutex);
            for (size_t i = 0; i < held.size(); ++i) {
                if (digestOf(*held[i].image) != held[i].digest)
                    return "frame " + std::to_string(i) + " changed";
                if (auto fault = missingColourBar(*held[i].image))
                    return "frame " + std::to_string(i) + ": " + *fault;
            }
            return std::nullopt;
        };
        for (int round = 0; round < 3; ++round) {
            ASSERT_EQ(camera->start(), nullptr);
            ASSERT_TRUE(looped.take());
            camera->pause();
            const auto fault = changed();
            ASSERT_FALSE(fault) << "round " << round << ": " << *fault;
            camera->resume();
            camera->stop();
        }
        camera->setFrameHandler(nullptr);
        camera.reset();
        EXPECT_EQ(deliveredWrong, std::vector<std::string>{});
        std::set<size_t> digests;
        for (const auto& frame : held) digests.insert(frame.digest);
        EXPECT_EQ(digests.size(), 4u) << "the clip's four frames differ";
        const auto fault = changed();
        EXPECT_FALSE(fault) << "with the camera gone: " << *fault;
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
