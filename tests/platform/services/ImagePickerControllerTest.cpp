#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ServicesTestSupport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"
#include "platform/services/ImagePickerController.h"
#include "platform/services/ImagePickerPhotosController.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/PopoverController.h"
#include "platform/ui/controllers/ProgressHud.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/platform/graphics/PngTestBytes.h"

namespace {

using foundation::testing::advanceClock;
using services::ImagePickerController;

struct PickRecorder : services::ImagePickerControllerDelegate {
    std::vector<services::ImagePickerMediaInfo> picked;
    int cancelled = 0;
    void imagePickerController(ImagePickerController&, const services::ImagePickerMediaInfo& info) override {
        picked.push_back(info);
    }
    void imagePickerControllerDidCancel(ImagePickerController&) override { ++cancelled; }
};

// Holds the reading of picked pictures until the test lets it run.
class HeldQueue : public foundation::dispatch::Queue {
public:
    void async(std::function<void()> work) override { jobs_.push_back(std::move(work)); }
    bool isCurrent() const override { return false; }
    size_t pending() const { return jobs_.size(); }
    void runAll() {
        auto jobs = std::move(jobs_);
        for (auto& job : jobs) job();
    }

private:
    std::vector<std::function<void()>> jobs_;
};

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The library's own folder holds a camera JPEG stored sideways; the album "Trips" a PNG, a damaged JPEG,
// and files the picker must not list.
class ImagePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        foundation::testing::useManualClock();
        const auto root = folder_.path();
        const auto sideways = services::testing::makeTestImage(40, 20)->withScaleAndOrientation(
            1, graphics::ImageOrientation::Right);
        writeBytes(root + "/20240101_sideways.jpg", graphics::JpegCodec::encode(*sideways, 0.9f));
        writeBytes(root + "/Trips/beach.png",
                   graphics::PngCodec::encode(*services::testing::makeTestImage(30, 30)));
        writeBytes(root + "/Trips/broken.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3});
        writeBytes(root + "/Trips/.saving.jpg", graphics::JpegCodec::encode(*sideways, 0.9f));
        writeBytes(root + "/Trips/notes.txt", {'h', 'i'});

        picker_ = ImagePickerController::create(services::PhotoLibrary::createAtFolder(root));
        recorder_ = std::make_shared<PickRecorder>();
        picker_->setDelegate(recorder_);
    }
    void TearDown() override {
        ui::AlertView::reset();
        foundation::testing::useSystemClock();
    }
    void showFullScreen() {
        window_ = ui::Window::create(graphics::Rect::make(0, 0, 320, 568));
        window_->setRootViewController(picker_);
        window_->makeKeyAndVisible();
        driver_ = ui::TestDriver::create(window_);
        driver_->pump();
    }
    void openAlbum(const std::string& name) {
        ASSERT_TRUE(driver_->tap(name)) << driver_->describe();
        advanceClock(ui::NavigationController::kSlideDuration);
    }
    // Taps a picture and waits until it has been read and its spinner has gone.
    void pick(const std::string& name) {
        ASSERT_TRUE(driver_->tap(name)) << driver_->describe();
        ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] { return !picker_->progressHud(); }));
        advanceClock(ui::ProgressHud::kFadeDuration);
    }

    foundation::testing::TemporaryFolder folder_;
    std::shared_ptr<ImagePickerController> picker_;
    std::shared_ptr<PickRecorder> recorder_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::TestDriver> driver_;
};

TEST_F(ImagePickerTest, ListsTheAlbumsWithTheirPictureCountsLeavingOutHiddenAndOtherFiles) {
    showFullScreen();
    EXPECT_TRUE(driver_->isVisible("Saved Photos"));
    EXPECT_TRUE(driver_->isVisible("Trips"));
    const auto albums = picker_->photoLibrary()->albums();
    ASSERT_EQ(albums.size(), 2u);
    EXPECT_EQ(albums[0].photoPaths.size(), 1u);
    EXPECT_EQ(albums[1].photoPaths.size(), 2u) << "the hidden save and the text file are not pictures";

    openAlbum("Trips");
    EXPECT_TRUE(driver_->isVisible("beach.png"));
    EXPECT_TRUE(driver_->isVisible("broken.jpg"));
    EXPECT_FALSE(driver_->find(".saving.jpg"));
    // The grid shows at once; its thumbnails follow from the decoding queue.
    const auto cannotRead = [&] {
        const auto texts = driver_->visibleTexts();
        return std::count(texts.begin(), texts.end(), "Cannot Read");
    };
    ASSERT_TRUE(foundation::testing::pumpMainQueueUntil(
        [&] { return cannotRead() > 0 && driver_->imageOf("beach.png"); }));
    driver_->pump();
    EXPECT_EQ(cannotRead(), 1) << "the damaged picture, and only that one, says so in its cell";
    EXPECT_EQ(driver_->imageOf("beach.png")->pixelWidth(), 30);
}

// As stored, with its orientation: an upright copy made here would cost a large photo's memory twice over.
TEST_F(ImagePickerTest, APickHandsOverTheWholePictureAsStoredWithItsOrientation) {
    showFullScreen();
    openAlbum("Saved Photos");
    pick("20240101_sideways.jpg");
    ASSERT_EQ(recorder_->picked.size(), 1u);
    const auto& info = recorder_->picked[0];
    ASSERT_TRUE(info.originalImage);
    EXPECT_EQ(info.originalImage->orientation(), graphics::ImageOrientation::Right);
    EXPECT_EQ(info.originalImage->pixelWidth(), 40);
    EXPECT_EQ(info.originalImage->pixelHeight(), 20);
    EXPECT_EQ(info.originalImage->size(), (graphics::Size{20, 40})) << "shown turned";
    EXPECT_EQ(info.mediaType, services::kImagePickerMediaTypeImage);
    EXPECT_EQ(info.referenceURL, "file://" + folder_.path() + "/20240101_sideways.jpg");
    EXPECT_EQ(recorder_->cancelled, 0);
}

TEST_F(ImagePickerTest, ADamagedPictureGivesAMessageAndThePickerStaysForAnotherChoice) {
    showFullScreen();
    openAlbum("Trips");
    pick("broken.jpg");
    EXPECT_TRUE(recorder_->picked.empty());
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(), "Cannot Open Photo");
    EXPECT_NE(ui::AlertView::visibleAlerts()[0]->message().find("broken.jpg"), std::string::npos);
    EXPECT_NE(ui::AlertView::visibleAlerts()[0]->message().find("damaged"), std::string::npos);
    ASSERT_TRUE(driver_->tap("OK"));
    advanceClock(ui::DialogView::kAnimationDuration);

    pick("beach.png");
    ASSERT_EQ(recorder_->picked.size(), 1u);
    EXPECT_EQ(recorder_->picked[0].originalImage->pixelWidth(), 30);
}

// A whole, good picture beyond the size limit is not called damaged: the message says what is wrong.
TEST_F(ImagePickerTest, APictureOverTheSizeLimitIsSaidToBeTooLargeToOpen) {
    // A PNG whose header declares 12000 by 9000 pixels: refused by that header, before any pixel is read.
    auto huge = graphics::PngCodec::encode(*services::testing::makeTestImage(30, 30));
    const uint32_t size[] = {12000, 9000};
    for (int i = 0; i < 8; ++i) huge[16 + size_t(i)] = uint8_t(size[i / 4] >> (24 - 8 * (i % 4)));
    const uint32_t crc = graphics::test::pngCrc32(huge.data() + 12, 17);
    for (int i = 0; i < 4; ++i) huge[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    writeBytes(folder_.path() + "/Large/huge.png", huge);

    showFullScreen();
    openAlbum("Large");
    // Its tile says so too, not that it cannot be read.
    const auto shown = [&](const std::string& text) {
        const auto texts = driver_->visibleTexts();
        return std::count(texts.begin(), texts.end(), text);
    };
    ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] { return shown("Too Large") > 0; }));
    EXPECT_EQ(shown("Cannot Read"), 0);
    pick("huge.png");
    EXPECT_TRUE(recorder_->picked.empty());
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(), "Cannot Open Photo");
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->message(), "\u201chuge.png\u201d is too large to open.");
}

// A panorama longer than can be drawn (a side of 65500 pixels, within the size limit) shows in its tile
// and is handed over shrunk to what can be drawn, upright and in its own colours. A JPEG shrinks while
// it is decoded; a PNG cannot, and is shrunk after.
TEST_F(ImagePickerTest, APanoramaLongerThanCanBeDrawnShowsInItsTileAndIsPickedShrunk) {
    struct Case {
        const char* name;
        int width, height;
        int pickedWidth, pickedHeight;
    };
    const Case cases[] = {{"wide.jpg", 65500, 1500, 16375, 375}, {"wide.png", 33000, 40, 8250, 10}};
    for (const Case& c : cases) {
        const auto image = services::testing::makeTestImage(c.width, c.height);
        writeBytes(folder_.path() + "/Panoramas/" + c.name, std::string(c.name).ends_with(".png")
                                                                ? graphics::PngCodec::encode(*image)
                                                                : graphics::JpegCodec::encode(*image, 0.9f));
    }
    showFullScreen();
    openAlbum("Panoramas");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] {
            return driver_->imageOf(c.name) != nullptr;
        })) << driver_->describe();
        recorder_->picked.clear();
        pick(c.name);
        EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
        ASSERT_EQ(recorder_->picked.size(), 1u);
        const auto picked = recorder_->picked[0].originalImage->convertedTo(graphics::PixelFormat::RGBA);
        EXPECT_EQ(picked->pixelWidth(), c.pickedWidth);
        EXPECT_EQ(picked->pixelHeight(), c.pickedHeight);
        // Left half reddish, right half not; top half greener than the bottom.
        const auto at = [&](int x, int y) {
            return picked->pixels() + size_t(y) * picked->bytesPerRow() + size_t(x) * 4;
        };
        const int w = picked->pixelWidth(), h = picked->pixelHeight();
        EXPECT_GT(at(w / 4, h / 4)[0], 180);
        EXPECT_LT(at(3 * w / 4, h / 4)[0], 70);
        EXPECT_GT(at(w / 4, h / 4)[1], 150);
        EXPECT_LT(at(w / 4, 3 * h / 4)[1], 90);
    }
    const auto texts = driver_->visibleTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Cannot Read"), 0);
}

// A picture that takes long to read (its decode is held here) never holds up the main thread: the
// spinner shows at once and takes the touches meant for other pictures, timers go on firing, and the
// pick is handed over once the picture is read.
TEST_F(ImagePickerTest, APickedPictureIsReadOffTheMainThreadUnderASpinner) {
    auto held = std::make_shared<HeldQueue>();
    picker_->setDecodeQueue(held);
    showFullScreen();
    openAlbum("Trips");
    ASSERT_TRUE(driver_->tap("beach.png"));
    ASSERT_TRUE(picker_->progressHud());
    EXPECT_TRUE(picker_->progressHud()->isShowing());
    int fired = 0;
    foundation::Timer::scheduledTimer(0.5, false, [&](foundation::Timer&) { ++fired; });
    advanceClock(1);
    EXPECT_EQ(fired, 1);
    driver_->tap("broken.jpg");
    picker_->pickPhotoAtPath(folder_.path() + "/Trips/broken.jpg");
    EXPECT_EQ(held->pending(), 1u) << "one pick at a time";
    EXPECT_TRUE(recorder_->picked.empty());

    held->runAll();
    foundation::testing::pumpMainQueue();
    EXPECT_FALSE(picker_->progressHud());
    ASSERT_EQ(recorder_->picked.size(), 1u);
    EXPECT_EQ(recorder_->picked[0].originalImage->pixelWidth(), 30);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(ImagePickerTest, CancelIsReportedFromEveryScreen) {
    showFullScreen();
    ASSERT_TRUE(driver_->tap("Cancel"));
    openAlbum("Trips");
    ASSERT_TRUE(driver_->tap("Cancel"));
    EXPECT_EQ(recorder_->cancelled, 2);
    EXPECT_TRUE(recorder_->picked.empty());
}

TEST_F(ImagePickerTest, OnATabletItWorksInsideAPopover) {
    window_ = ui::Window::create(graphics::Rect::make(0, 0, 768, 1024));
    window_->makeKeyAndVisible();
    auto anchor = ui::View::create(graphics::Rect::make(20, 900, 60, 60));
    window_->addSubview(anchor);
    driver_ = ui::TestDriver::create(window_);
    auto popover = ui::PopoverController::create(picker_);
    popover->presentPopoverFromRect(anchor->bounds(), anchor, ui::PopoverArrowDirectionAny, true);
    advanceClock(ui::PopoverController::kFadeDuration);
    EXPECT_TRUE(picker_->isAppeared());

    openAlbum("Trips");
    pick("beach.png");
    EXPECT_EQ(recorder_->picked.size(), 1u);
    EXPECT_TRUE(popover->isPopoverVisible()) << "closing is the presenter's business";

    // A touch outside closes the popover while a picture is still being read: nothing more is picked.
    auto held = std::make_shared<HeldQueue>();
    picker_->setDecodeQueue(held);
    ASSERT_TRUE(driver_->tap("beach.png"));
    driver_->tapAt({700, 60});
    advanceClock(ui::PopoverController::kFadeDuration);
    EXPECT_FALSE(popover->isPopoverVisible());
    held->runAll();
    foundation::testing::pumpMainQueue();
    EXPECT_EQ(recorder_->picked.size(), 1u);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

}  // namespace

namespace {

// A thumbnail fills its cell with the picture's middle at twice the cell's side, however the decoders
// shrink the picture while reading it: a square photo is reduced to about that, a long strip keeps a short
// side that fills the cell.
TEST(ImagePickerThumbnail, TheShortSideReachesTwiceTheCell) {
    foundation::testing::TemporaryFolder folder;
    const auto wanted = int(services::ImagePickerPhotosController::kThumbnailSide * 2);
    struct Case {
        const char* name;
        int width, height;
        bool png;
    };
    const Case cases[] = {{"square PNG", 1200, 1200, true},
                          {"strip PNG", 3000, 200, true},
                          {"tall strip JPEG", 200, 2400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = services::testing::makeTestImage(c.width, c.height);
        const std::string path = folder.file(std::string(c.name) + (c.png ? ".png" : ".jpg"));
        writeBytes(
            path, c.png ? graphics::PngCodec::encode(*picture) : graphics::JpegCodec::encode(*picture, 0.9f));
        const auto thumbnail = services::ImagePickerPhotosController::decodeThumbnail(path).image;
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(std::min(thumbnail->pixelWidth(), thumbnail->pixelHeight()), wanted);
    }
}

}  // namespace
