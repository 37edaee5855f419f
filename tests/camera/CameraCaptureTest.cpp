#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

#include "CameraScreenTestSupport.h"
#include "album/AlbumManager.h"
#include "album/AlbumQuickViewController.h"
#include "app/CommonFilePath.h"
#include "app/MotionOrientation.h"
#include "app/SavesInFlight.h"
#include "camera/ArcProgressView.h"
#include "camera/CaptureOptionLimits.h"
#include "imaging/GPUPowerfulImageVideoCamera.h"
#include "imaging/GPUPowerfulImageView.h"
#include "imaging/LSLensCenter.h"
#include "imaging/LSSimpleLookupLens.h"
#include "imaging/SourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/graphics/ImageScaling.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/media/MotionSensor.h"
#include "platform/ui/controllers/ProgressHud.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SegmentedControl.h"

namespace {

class CameraCaptureTest : public camera_screen_testing::CameraViewControllerTest {
protected:
    void SetUp() override {
        CameraViewControllerTest::SetUp();
        takeOnePlainPhotoPerPress();
        // Square photos carry the lens's look, and are small enough for the quick view to show them
        // without a background preview job that would still run when a test ends.
        ASSERT_TRUE(driver_->tap("cropSquareButton"));
        driver_->pump();
        ASSERT_TRUE(screen_->isAttachedToSource());
        // A rendered frame exists before the first press, as it does by the time a person can press.
        ASSERT_TRUE(pumpUntil([&] { return screen_->displayView()->latestFrame() != nullptr; }));
    }

    std::vector<std::string> albumFiles() const {
        std::vector<std::string> files;
        for (const auto& entry :
             AlbumManager::defaultManager()->list().value_or(std::vector<FileModDateEntry>{}))
            files.push_back(CommonFilePath::documentDirectory() + "/" + entry.path);
        return files;
    }
    static graphics::ImagePtr decode(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        return graphics::JpegCodec::decode(bytes);
    }
    std::shared_ptr<AlbumQuickViewController> quickView() const {
        return std::dynamic_pointer_cast<AlbumQuickViewController>(screen_->presentedViewController());
    }
    bool waitForQuickView() {
        return pumpUntil([&] { return quickView() != nullptr && !Setting::sharedInstance()->isSaving(); });
    }
    std::shared_ptr<ui::Button> button(const std::string& name) const {
        return std::dynamic_pointer_cast<ui::Button>(named(name));
    }
    bool takeButtonSelected() const { return button("takeButton")->isSelected(); }
    // Back on the camera with a rendered frame, as a person would find it before the next press.
    bool closeQuickView() {
        screen_->dismissViewController(false);
        return pumpUntil([&] {
            return !screen_->presentedViewController() && screen_->isAttachedToSource() &&
                   screen_->displayView()->latestFrame() != nullptr;
        });
    }
};

TEST_F(CameraCaptureTest, SingleShotStoresOneJpegThroughTheLensAndOpensTheQuickView) {
    // The square crop of the lookup lens is the look a photo must carry: the camera's still is 4 × 3.
    ASSERT_TRUE(driver_->tap("takeButton"));
    ASSERT_TRUE(waitForQuickView());
    const auto files = albumFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(quickView()->imageFullPath(), files.front());
    const auto photo = decode(files.front());
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->pixelWidth(), 960);
    EXPECT_EQ(photo->pixelHeight(), 960);
    // Nothing of the shot stays on screen.
    driver_->advance(1);
    EXPECT_EQ(screen_->hud(), nullptr);
    EXPECT_FALSE(takeButtonSelected());
    EXPECT_TRUE(alerts_->alerts.empty());
}

// The application quits right after the press: the photo counts as being saved from the press on,
// so quitting waits for it, turning the loop, until it is whole in the album.
// A photo taken with the device turned is stored with the turn it needs to stand upright: the screen
// stays in portrait, the person does not.
TEST_F(CameraCaptureTest, APhotoTakenWithTheDeviceTurnedIsStoredTheWayItWasHeld) {
    using graphics::ImageOrientation;
    struct Turn {
        const char* name;
        double x, y;  // gravity along the screen, as the accelerometer reports it
        ImageOrientation stored;
    };
    // Portrait last: the orientation service outlives the test.
    for (const Turn& t : {Turn{"upside down", 0, 1, ImageOrientation::Down},
                          Turn{"landscape right", 1, 0, ImageOrientation::Right},
                          Turn{"landscape left", -1, 0, ImageOrientation::Left},
                          Turn{"portrait", 0, -1, ImageOrientation::Up}}) {
        SCOPED_TRACE(t.name);
        media::MotionSensor::shared()->setSimulatedAcceleration({t.x, t.y, 0});
        MotionOrientation::sharedInstance()->operationQueue()->waitUntilAllOperationsAreFinished();
        const auto before = albumFiles();
        ASSERT_TRUE(driver_->tap("takeButton"));
        ASSERT_TRUE(waitForQuickView());
        std::vector<std::string> added;
        for (const auto& file : albumFiles())
            if (std::find(before.begin(), before.end(), file) == before.end()) added.push_back(file);
        ASSERT_EQ(added.size(), 1u);
        const auto photo = decode(added.front());
        ASSERT_TRUE(photo);
        EXPECT_EQ(photo->orientation(), t.stored);
        ASSERT_TRUE(closeQuickView());
    }
}

TEST_F(CameraCaptureTest, QuittingRightAfterThePressStillStoresThePhoto) {
    ASSERT_TRUE(driver_->tap("takeButton"));
    int turns = 0;
    EXPECT_TRUE(SavesInFlight::waitBeforeQuitting([&](double) {
        ++turns;
        pumpUntil([] { return !Setting::sharedInstance()->isSaving(); });
    }));
    EXPECT_GT(turns, 0);
    const auto files = albumFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(decode(files.front()));
}

TEST_F(CameraCaptureTest, PhotoLibraryCopyLandsInTheFullTitleAlbumAndReleasesTheSave) {
    Setting::sharedInstance()->setAlsoSaveToPhotoAlbum(true);
    ASSERT_TRUE(driver_->tap("takeButton"));
    ASSERT_TRUE(waitForQuickView());
    EXPECT_EQ(albumFiles().size(), 1u);
    const auto folder =
        std::filesystem::path(home_.path()) / "Pictures" / foundation::localizedString("NUVEL_AppTitle_Full");
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    EXPECT_FALSE(Setting::sharedInstance()->isSaving());
}

TEST_F(CameraCaptureTest, SelfTimerCountsWholeSecondsOnTheClockThenShoots) {
    Setting::sharedInstance()->setCaptureDelay(3);
    ASSERT_TRUE(driver_->tap("takeButton"));
    driver_->pump();
    EXPECT_EQ(screen_->remainSecondsLabel()->text(), "3");
    EXPECT_TRUE(takeButtonSelected());
    for (const char* other :
         {"showAlbumButton", "showLensesButton", "infoButton", "optionButton", "flipCameraButton"})
        EXPECT_FALSE(button(other)->isEnabled()) << other;
    driver_->advance(1);
    EXPECT_EQ(screen_->remainSecondsLabel()->text(), "2");
    driver_->advance(1);
    EXPECT_EQ(screen_->remainSecondsLabel()->text(), "1");
    EXPECT_TRUE(albumFiles().empty());
    driver_->advance(1);
    ASSERT_TRUE(waitForQuickView());
    EXPECT_EQ(albumFiles().size(), 1u);
    EXPECT_EQ(screen_->remainSeconds(), 0);
    EXPECT_FALSE(takeButtonSelected());
    EXPECT_TRUE(button("showAlbumButton")->isEnabled());
}

TEST_F(CameraCaptureTest, PressDuringTheCountStopsItWithoutAPicture) {
    Setting::sharedInstance()->setCaptureDelay(2);
    ASSERT_TRUE(driver_->tap("takeButton"));
    driver_->pump();
    driver_->advance(1);
    ASSERT_TRUE(driver_->tap("takeButton"));
    driver_->advance(3);
    EXPECT_FALSE(takeButtonSelected());
    EXPECT_TRUE(button("infoButton")->isEnabled());
    EXPECT_EQ(screen_->remainSeconds(), 0);
    EXPECT_TRUE(albumFiles().empty());
    EXPECT_FALSE(screen_->presentedViewController());
}

// The options table's timer is the one a person finds first: "4 secs" must delay the shot, not
// only change the take button's icon.
TEST_F(CameraCaptureTest, TheOptionsTablesTimerDelaysTheShot) {
    ASSERT_TRUE(driver_->tap("optionButton"));
    driver_->pump();
    const auto segments = driver_->find<ui::SegmentedControl>("optionTimerSegmentedControl");
    ASSERT_TRUE(segments);
    const auto choose = [&](int segment) {
        segments->setSelectedSegmentIndex(segment);
        segments->sendActionsForControlEvents(ui::ControlEventValueChanged);
        driver_->pump();
    };
    choose(2);
    ASSERT_TRUE(driver_->tap("optionButton"));
    ASSERT_TRUE(driver_->tap("takeButton"));
    driver_->pump();
    EXPECT_EQ(screen_->remainSecondsLabel()->text(), "4");
    driver_->advance(3);
    EXPECT_TRUE(albumFiles().empty());
    driver_->advance(1);
    ASSERT_TRUE(waitForQuickView());
    EXPECT_EQ(albumFiles().size(), 1u);
    ASSERT_TRUE(closeQuickView());

    // "Disabled" shoots at once again.
    ASSERT_TRUE(driver_->tap("optionButton"));
    choose(0);
    ASSERT_TRUE(driver_->tap("optionButton"));
    ASSERT_TRUE(driver_->tap("takeButton"));
    ASSERT_TRUE(waitForQuickView());
    EXPECT_EQ(albumFiles().size(), 2u);
}

// Whatever the settings file holds, the count is one the panel could have set, and a value that is
// no number takes the picture at once.
TEST_F(CameraCaptureTest, AStoredDelayIsHeldToThePanelsRange) {
    struct Case {
        double stored;
        const char* count;  // nullptr: the picture is taken at once
    };
    const Case cases[] = {{1e12, "4"},
                          {-1e12, nullptr},
                          {std::numeric_limits<double>::infinity(), nullptr},
                          {-std::numeric_limits<double>::infinity(), nullptr},
                          {std::nan(""), nullptr}};
    std::size_t stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Setting::sharedInstance()->setCaptureDelay(c.stored);
        ASSERT_TRUE(driver_->tap("takeButton"));
        driver_->pump();
        if (c.count) {
            EXPECT_EQ(screen_->remainSecondsLabel()->text(), c.count);
            EXPECT_EQ(screen_->remainSeconds(), 4);
            ASSERT_TRUE(driver_->tap("takeButton"));
            EXPECT_EQ(screen_->remainSeconds(), 0);
            continue;
        }
        EXPECT_EQ(screen_->remainSeconds(), 0);
        ASSERT_TRUE(waitForQuickView());
        EXPECT_EQ(albumFiles().size(), ++stored);
        ASSERT_TRUE(closeQuickView());
    }
}

TEST_F(CameraCaptureTest, SecondPressDuringTheFractionalWaitGivesTwoWholePhotos) {
    Setting::sharedInstance()->setCaptureDelay(0.5);
    ASSERT_TRUE(driver_->tap("takeButton"));
    ASSERT_TRUE(driver_->tap("takeButton"));
    driver_->advance(0.5);
    ASSERT_TRUE(pumpUntil([&] { return albumFiles().size() == 2 && !Setting::sharedInstance()->isSaving(); }))
        << albumFiles().size() << " files; "
        << (alerts_->alerts.empty() ? "no alert" : alerts_->alerts.front());
    for (const auto& file : albumFiles()) EXPECT_TRUE(decode(file)) << file;
    ASSERT_TRUE(pumpUntil([&] { return quickView() != nullptr; }));
    driver_->advance(1);
    EXPECT_EQ(screen_->hud(), nullptr);
    EXPECT_FALSE(takeButtonSelected());
    EXPECT_TRUE(alerts_->alerts.empty());
}

TEST_F(CameraCaptureTest, BorderedShotsInFlightTogetherEachStoreTheirOwnCollage) {
    Setting::sharedInstance()->setCaptureFrameBorderWidth(1);
    struct Case {
        const char* name;
        std::function<void()> pressTwice;
    };
    const Case cases[] = {
        {"second press during the fractional wait",
         [&] {
             Setting::sharedInstance()->setCaptureDelay(0.5);
             ASSERT_TRUE(driver_->tap("takeButton"));
             ASSERT_TRUE(driver_->tap("takeButton"));
             driver_->advance(0.5);
         }},
        {"second shot before the first still returns",
         [&] {
             Setting::sharedInstance()->setCaptureDelay(0);
             screen_->takePicture();
             screen_->takePicture();
         }},
    };
    std::size_t stored = 0;
    // Each case starts after the quick view of the one before has closed, so it also shows that the
    // quick view still opens after bordered shots overlapped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.pressTwice();
        stored += 2;
        ASSERT_TRUE(pumpUntil([&] {
            return albumFiles().size() == stored && quickView() != nullptr &&
                   !Setting::sharedInstance()->isSaving();
        })) << albumFiles().size()
            << " files; " << (alerts_->alerts.empty() ? "no alert" : alerts_->alerts.front());
        for (const auto& file : albumFiles()) EXPECT_TRUE(decode(file)) << file;
        driver_->advance(1);
        EXPECT_EQ(screen_->hud(), nullptr);
        EXPECT_FALSE(takeButtonSelected());
        EXPECT_TRUE(alerts_->alerts.empty());
        ASSERT_TRUE(closeQuickView());
    }
}

TEST_F(CameraCaptureTest, ShotCountAndPacingFollowTheLayoutsAndIntervalsTheCollageKeeps) {
    struct Case {
        int32_t frame;
        double interval;
        std::size_t expectedPhotos;  // 1 for a single shot
    };
    // An unlisted frame is a single photo; intervals outside the panel's range are brought into it.
    const Case cases[] = {{0x0203, 0.5, 1}, {0x0302, 0.5, 1}, {0x0102, 10, 2}, {0x0201, 0.01, 2}};
    const auto arc = std::dynamic_pointer_cast<ArcProgressView>(named("arcProgressView"));
    ASSERT_TRUE(arc);
    std::size_t stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        auto setting = Setting::sharedInstance();
        setting->setCaptureFrame(c.frame);
        setting->setCaptureInterval(c.interval);
        ASSERT_TRUE(driver_->tap("takeButton"));
        driver_->pump();
        const double interval = clampedCaptureInterval(c.interval);
        if (c.expectedPhotos == 1) {
            EXPECT_FALSE(takeButtonSelected());
        } else {
            EXPECT_TRUE(takeButtonSelected());
            EXPECT_EQ(screen_->remainCountToTake(), c.expectedPhotos - 1);
            // The countdown lasts exactly the wait before the next photo.
            EXPECT_FLOAT_EQ(arc->perInterval(), float(arc->preferedIntervalForTimer() / interval));
            driver_->advance(interval);
        }
        ASSERT_TRUE(waitForQuickView());
        EXPECT_EQ(albumFiles().size(), ++stored);
        EXPECT_FALSE(takeButtonSelected());
        ASSERT_TRUE(closeQuickView());
    }
}

TEST_F(CameraCaptureTest, LibraryPhotoShowsThroughTheLensAndIsSavedThenTheCameraReturns) {
    auto photo = graphics::Image::create(480, 320, graphics::PixelFormat::RGBA);
    for (int i = 0; i < 480 * 320; ++i) {
        uint8_t* p = photo->mutablePixels() + std::size_t(i) * 4;
        p[0] = 200, p[1] = 120, p[2] = 40, p[3] = 255;
    }
    screen_->imagePickerControllerDidFinishPickingImage(nullptr, photo);
    driver_->pump();
    EXPECT_TRUE(screen_->dontStartCaptureAndAttachWhenViewDidAppear());
    const auto manager = SourceManager::defaultManager();
    EXPECT_EQ(manager->mode(), 1);
    // Scaled to fit 960 by 960.
    ASSERT_TRUE(manager->pictureSourceImage());
    EXPECT_EQ(manager->pictureSourceImage()->pixelWidth(), 960);
    EXPECT_EQ(manager->pictureSourceImage()->pixelHeight(), 640);
    EXPECT_TRUE(screen_->isAttachedToSource());
    EXPECT_FALSE(named("loadPhotoToolBar")->isHidden());
    EXPECT_TRUE(named("captureBar")->isHidden());

    screen_->saveFromSavedPhoto();
    ASSERT_TRUE(waitForQuickView());
    const auto files = albumFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(decode(files.front()));
    EXPECT_EQ(manager->mode(), 0);
    EXPECT_FALSE(manager->pictureSource());
    EXPECT_FALSE(screen_->dontStartCaptureAndAttachWhenViewDidAppear());
    EXPECT_TRUE(named("loadPhotoToolBar")->isHidden());
    EXPECT_FALSE(named("captureBar")->isHidden());
}

// The picker hands a photo over as stored, with its orientation; it becomes the picture source upright,
// fitted into 960 by 960 as it shows.
TEST_F(CameraCaptureTest, ALibraryPhotoStoredSidewaysBecomesAnUprightPicture) {
    // Stored 320 wide and 480 high, left half orange, right half blue; shown turned, 480 by 320.
    auto photo =
        graphics::Image::create(320, 480, graphics::PixelFormat::BGRX, 1, graphics::ImageOrientation::Right);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x) {
            uint8_t* p = photo->mutablePixels() + std::size_t(y) * photo->bytesPerRow() + std::size_t(x) * 4;
            const bool left = x < 160;
            p[0] = left ? 40 : 220, p[1] = left ? 120 : 80, p[2] = left ? 200 : 30, p[3] = 255;
        }
    const auto upright = graphics::uprightImage(*photo);
    screen_->imagePickerControllerDidFinishPickingImage(nullptr, photo);
    driver_->pump();
    const auto picture = SourceManager::defaultManager()->pictureSourceImage();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->orientation(), graphics::ImageOrientation::Up);
    ASSERT_EQ(picture->pixelWidth(), 960);
    ASSERT_EQ(picture->pixelHeight(), 640);
    for (const auto& [fx, fy] : {std::pair{0.5f, 0.2f}, std::pair{0.5f, 0.8f}, std::pair{0.1f, 0.3f}}) {
        const auto at = [](const graphics::Image& image, float fx, float fy) {
            const uint8_t* p = image.pixels() + std::size_t(fy * image.pixelHeight()) * image.bytesPerRow() +
                               std::size_t(fx * image.pixelWidth()) * 4;
            return std::vector<int>{p[0], p[1], p[2]};
        };
        EXPECT_EQ(at(*picture, fx, fy), at(*upright, fx, fy)) << fx << ", " << fy;
    }
}

// A 565 × 800 library photo of a dark disc on a light ground, the disc in the middle.
graphics::ImagePtr photoOfADisc() {
    constexpr int kWidth = 565, kHeight = 800;
    constexpr float kRadius = 200;
    auto photo = graphics::Image::create(kWidth, kHeight, graphics::PixelFormat::RGBA);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float dx = float(x) + 0.5f - kWidth / 2.0f, dy = float(y) + 0.5f - kHeight / 2.0f;
            const uint8_t v = dx * dx + dy * dy <= kRadius * kRadius ? 30 : 225;
            uint8_t* p = photo->mutablePixels() + std::size_t(y) * photo->bytesPerRow() + std::size_t(x) * 4;
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    return photo;
}

// The width and height of the dark shape in `image`: its pixels darker than half way between the
// darkest and the lightest.
graphics::Size darkShapeSize(const graphics::Image& image) {
    const auto rgba = image.convertedTo(graphics::PixelFormat::RGBA);
    const auto luma = [&](int x, int y) {
        const uint8_t* p = rgba->pixels() + std::size_t(y) * rgba->bytesPerRow() + std::size_t(x) * 4;
        return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
    };
    int darkest = 255, lightest = 0;
    for (int y = 0; y < rgba->pixelHeight(); ++y)
        for (int x = 0; x < rgba->pixelWidth(); ++x)
            darkest = std::min(darkest, luma(x, y)), lightest = std::max(lightest, luma(x, y));
    const int threshold = (darkest + lightest) / 2;
    int left = rgba->pixelWidth(), right = -1, top = rgba->pixelHeight(), bottom = -1;
    for (int y = 0; y < rgba->pixelHeight(); ++y)
        for (int x = 0; x < rgba->pixelWidth(); ++x)
            if (luma(x, y) < threshold) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    return {float(right - left + 1), float(bottom - top + 1)};
}

// A library photo through the square crop is the centred square of the photo at the size picture
// mode scales it to (565 × 800 fits 960 × 960 as 678 × 960): the preview has that square's shape,
// the stored photo is that square, and a disc in it stays round. The crop switched over the photo
// and another lens picked for it keep it so; with the crop off the whole photo is stored.
TEST_F(CameraCaptureTest, ALibraryPhotoThroughTheSquareCropIsItsCentredSquareUndistorted) {
    const auto anotherLens = [&] {
        for (const auto& lens : LSLensCenter::defaultCenter()->allLenses())
            if (!lens->isEqualToLens(*screen_->selectedLens())) return lens;
        return std::shared_ptr<LSLens>();
    };
    struct Case {
        const char* name;
        std::function<void()> overThePhoto;
        graphics::Size stored;
    };
    const Case cases[] = {
        {"crop on", [] {}, {678, 678}},
        {"crop switched off",
         [&] {
             ASSERT_TRUE(driver_->tap("cropSquareButton"));
             driver_->pump();
         },
         {678, 960}},
        {"crop switched off and on again",
         [&] {
             for (int i = 0; i < 2; ++i) {
                 ASSERT_TRUE(driver_->tap("cropSquareButton"));
                 driver_->pump();
             }
         },
         {678, 678}},
        {"another lens picked",
         [&] {
             const auto other = anotherLens();
             ASSERT_TRUE(other);
             screen_->lensesViewControllerDidSelectLens(other);
             driver_->pump();
             ASSERT_TRUE(screen_->selectedLens()->isEqualToLens(*other));
         },
         {678, 678}},
    };
    const auto photo = photoOfADisc();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!Setting::sharedInstance()->useCrop()) {
            ASSERT_TRUE(driver_->tap("cropSquareButton"));
        }
        driver_->pump();
        const auto before = albumFiles();
        screen_->imagePickerControllerDidFinishPickingImage(nullptr, photo);
        driver_->pump();
        ASSERT_EQ(SourceManager::defaultManager()->mode(), 1);
        c.overThePhoto();
        const auto preview = named("displayView")->frame();
        EXPECT_NEAR(preview.size.width / preview.size.height, c.stored.width / c.stored.height, 0.01);

        screen_->saveFromSavedPhoto();
        ASSERT_TRUE(waitForQuickView());
        auto files = albumFiles();
        ASSERT_EQ(files.size(), before.size() + 1);
        std::erase_if(
            files, [&](const auto& f) { return std::find(before.begin(), before.end(), f) != before.end(); });
        ASSERT_EQ(files.size(), 1u);
        const auto stored = decode(files.front());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->pixelWidth(), int(c.stored.width));
        EXPECT_EQ(stored->pixelHeight(), int(c.stored.height));
        // 400 pixels across in the photo, 480 once it is scaled.
        const auto disc = darkShapeSize(*stored);
        EXPECT_NEAR(disc.width, 480, 6);
        EXPECT_NEAR(disc.height, 480, 6);
        ASSERT_TRUE(closeQuickView());
    }
}

TEST_F(CameraCaptureTest, CaptureWithoutAnAttachedLensLeavesNothingOnScreen) {
    screen_->dettachFromSource();
    screen_->takePicture();
    ASSERT_TRUE(pumpUntil([&] { return !alerts_->alerts.empty(); }));
    driver_->advance(1);
    EXPECT_EQ(screen_->hud(), nullptr);
    EXPECT_FALSE(takeButtonSelected());
    EXPECT_TRUE(albumFiles().empty());
    EXPECT_FALSE(Setting::sharedInstance()->isSaving());
    EXPECT_EQ(alerts_->alerts.front().rfind("Error: ", 0), 0u);
}

// A lens whose full-size still comes out as `still` answers: nothing (the still fails as a camera's
// would), or a strip wider than any collage canvas may be (no collage can be composed of it).
class StillLens : public LSSimpleLookupLens {
    TN_OBJECT(StillLens, LSSimpleLookupLens);

public:
    static std::shared_ptr<StillLens> create(std::function<graphics::ImagePtr()> still) {
        auto lens = std::shared_ptr<StillLens>(new StillLens());
        lens->setImageName("lookup_f_sepia.png");
        lens->still_ = std::move(still);
        return lens;
    }
    graphics::ImagePtr newCGImageByFilteringCGImage(const graphics::ImagePtr&,
                                                    graphics::ImageOrientation) override {
        return still_();
    }

private:
    std::function<graphics::ImagePtr()> still_;
};

// Whatever fails on the way to the album, the user hears why, no overlay or selected button stays, no
// photo is claimed, the save is released and the camera runs again for the next try.
TEST_F(CameraCaptureTest, AShotThatCannotBeStoredSaysWhyAndLeavesTheCameraReady) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* reason;
    };
    const std::string documents = CommonFilePath::documentDirectory();
    const Case cases[] = {
        {"the JPEG cannot be written",
         [&] {
             std::filesystem::remove_all(documents);
             std::ofstream(documents) << "a file where the album's folder should be";
         },
         nullptr},
        {"the still fails",
         [&] { screen_->setCurrentLens(StillLens::create([] { return nullptr; }), false); },
         "The lens gave no picture for the photo."},
        {"the collage cannot be composed",
         [&] {
             Setting::sharedInstance()->setCaptureFrameBorderWidth(1);
             screen_->setCurrentLens(
                 StillLens::create(
                     [] { return graphics::Image::create(40000, 1, graphics::PixelFormat::RGBA); }),
                 false);
         },
         "The collage could not be composed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts_->alerts.clear();
        c.arrange();
        driver_->pump();
        ASSERT_TRUE(screen_->isAttachedToSource());
        ASSERT_TRUE(driver_->tap("takeButton"));
        ASSERT_TRUE(pumpUntil([&] { return !alerts_->alerts.empty(); }));
        driver_->advance(1);
        ASSERT_EQ(alerts_->alerts.size(), 1u);
        EXPECT_EQ(alerts_->alerts.front().rfind("Error: ", 0), 0u);
        if (c.reason) {
            EXPECT_EQ(alerts_->alerts.front(), std::string("Error: ") + c.reason);
        }
        EXPECT_FALSE(quickView());
        EXPECT_EQ(screen_->hud(), nullptr);
        EXPECT_FALSE(takeButtonSelected());
        EXPECT_FALSE(Setting::sharedInstance()->isSaving());
        EXPECT_TRUE(pumpUntil([&] { return SourceManager::defaultManager()->videoCamera()->isRunning(); }));
        // Put back for the next case.
        if (!std::filesystem::is_directory(documents)) {
            std::filesystem::remove(documents);
            std::filesystem::create_directories(documents);
        }
        EXPECT_TRUE(albumFiles().empty());
        Setting::sharedInstance()->setCaptureFrameBorderWidth(0);
        screen_->setCurrentLens(LSSimpleLookupLens::createWithImageName("lookup_f_sepia.png"), false);
    }
}

TEST_F(CameraCaptureTest, AFailedPhotoLibraryCopyIsSaidAndKeepsTheAlbumsPhoto) {
    Setting::sharedInstance()->setAlsoSaveToPhotoAlbum(true);
    // A file where the library's folder should be: the copy cannot be made.
    std::ofstream(home_.file("Pictures")) << "in the way";
    ASSERT_TRUE(driver_->tap("takeButton"));
    ASSERT_TRUE(waitForQuickView());
    ASSERT_TRUE(pumpUntil([&] { return !alerts_->alerts.empty(); }));
    EXPECT_EQ(alerts_->alerts.size(), 1u);
    EXPECT_EQ(alerts_->alerts.front().rfind("Error: ", 0), 0u);
    EXPECT_EQ(albumFiles().size(), 1u);
    EXPECT_FALSE(Setting::sharedInstance()->isSaving());
}

TEST_F(CameraCaptureTest, TwoByTwoCollageWithBorderGivesOneComposedJpeg) {
    auto setting = Setting::sharedInstance();
    setting->setCaptureFrame(0x0202);
    setting->setCaptureInterval(0.5);
    setting->setCaptureFrameBorderWidth(1);
    setting->setCaptureFrameBorderColor(1);  // white
    ASSERT_TRUE(driver_->tap("takeButton"));
    driver_->pump();
    EXPECT_TRUE(takeButtonSelected());
    EXPECT_EQ(screen_->remainCountToTake(), 3u);
    for (int frame = 1; frame < 4; ++frame) driver_->advance(0.5);
    ASSERT_TRUE(waitForQuickView());
    const auto files = albumFiles();
    ASSERT_EQ(files.size(), 1u);
    const auto collage = decode(files.front());
    ASSERT_TRUE(collage);
    EXPECT_FALSE(takeButtonSelected());
    EXPECT_EQ(screen_->remainCountToTake(), 0u);

    // Four square photos of 960 with the narrow border, 960 / 64 = 15, around and between them.
    constexpr int kPhoto = 960, kBorder = 15, kSide = 2 * kPhoto + 3 * kBorder;
    ASSERT_EQ(collage->pixelWidth(), kSide);
    ASSERT_EQ(collage->pixelHeight(), kSide);
    const auto rgba = collage->convertedTo(graphics::PixelFormat::RGBA);
    const auto whiteAt = [&](int x, int y) {
        const uint8_t* p = rgba->pixels() + size_t(y) * rgba->bytesPerRow() + size_t(x) * 4;
        return ::testing::AssertionResult(p[0] > 235 && p[1] > 235 && p[2] > 235)
               << "(" << x << "," << y << ") is " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    };
    // The middle of each strip: the outer margins and the gaps between the photos.
    const int strips[] = {kBorder / 2, kBorder + kPhoto + kBorder / 2, kSide - 1 - kBorder / 2};
    for (const int strip : strips) {
        for (const int along : {kSide / 5, kSide / 2, kSide * 4 / 5}) {
            EXPECT_TRUE(whiteAt(strip, along));
            EXPECT_TRUE(whiteAt(along, strip));
        }
    }
}

TEST_F(CameraCaptureTest, SecondPressDuringTheFractionalWaitLeavesTheCollageThatStartedWhole) {
    auto setting = Setting::sharedInstance();
    setting->setCaptureFrame(0x0201);
    setting->setCaptureInterval(0.5);
    setting->setCaptureDelay(0.5);
    ASSERT_TRUE(driver_->tap("takeButton"));
    ASSERT_TRUE(driver_->tap("takeButton"));
    driver_->advance(0.5);
    EXPECT_TRUE(takeButtonSelected());
    EXPECT_EQ(screen_->remainCountToTake(), 1u) << "one collage running, its first frame taken";
    driver_->advance(0.5);
    ASSERT_TRUE(waitForQuickView());
    driver_->advance(1);
    EXPECT_EQ(albumFiles().size(), 1u);
    EXPECT_FALSE(takeButtonSelected());
    EXPECT_EQ(screen_->hud(), nullptr);
}

TEST_F(CameraCaptureTest, PressDuringAMultiShotCancelsItAndDropsItsFrames) {
    Setting::sharedInstance()->setCaptureFrame(0x0202);
    ASSERT_TRUE(driver_->tap("takeButton"));
    driver_->pump();
    ASSERT_TRUE(driver_->tap("takeButton"));
    driver_->advance(3);
    EXPECT_FALSE(takeButtonSelected());
    EXPECT_EQ(screen_->remainCountToTake(), 0u);
    EXPECT_TRUE(albumFiles().empty());
    EXPECT_FALSE(screen_->presentedViewController());
}

TEST_F(CameraCaptureTest, OpeningAnotherScreenDuringAMultiShotCancelsIt) {
    Setting::sharedInstance()->setCaptureFrame(0x0202);
    ASSERT_TRUE(driver_->tap("takeButton"));
    driver_->pump();
    screen_->stopCaptureAndDettach();
    driver_->advance(3);
    EXPECT_FALSE(takeButtonSelected());
    EXPECT_EQ(screen_->remainCountToTake(), 0u);
    EXPECT_TRUE(albumFiles().empty());
    EXPECT_EQ(screen_->hud(), nullptr);
}

}  // namespace
