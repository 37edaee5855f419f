#include <algorithm>

#include "AlbumQuickViewTestSupport.h"
#include "StandInApplications.h"
#include "album/AlbumQuickView.h"
#include "album/AlbumQuickViewController.h"
#include "album/CacheManager.h"
#include "album/OpenInHelper.h"
#include "app/Setting.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/ImageFile.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/TestDriver.h"

namespace fs = std::filesystem;
using foundation::testing::pumpMainQueueUntil;
using graphics::Size;

namespace {

using album::testing::AlbumQuickViewTest;

// Records what the quick view reports.
class DelegateLog : public AlbumQuickViewDelegate {
public:
    void albumQuickViewDidAlphaViewTouched(AlbumQuickView&) override { calls.push_back("tap"); }
    void albumQuickViewShareButtonTouched(AlbumQuickView&,
                                          const std::shared_ptr<ui::BarButtonItem>&) override {}
    void albumQuickViewOpenInButtonTouched(AlbumQuickView&,
                                           const std::shared_ptr<ui::BarButtonItem>&) override {}
    void albumQuickViewOpenInstagramButtonTouched(AlbumQuickView&,
                                                  const std::shared_ptr<ui::BarButtonItem>&) override {}
    void albumQuickViewSaveToCameraRollButtonTouched(AlbumQuickView&,
                                                     const std::shared_ptr<ui::BarButtonItem>&) override {}
    void albumQuickViewDeleteButtonTouched(AlbumQuickView&,
                                           const std::shared_ptr<ui::BarButtonItem>&) override {}
    void albumQuickViewDidShow(AlbumQuickView&) override { calls.push_back("show"); }
    void albumQuickViewDidHide(AlbumQuickView&) override { calls.push_back("hide"); }
    std::vector<std::string> calls;
};

TEST_F(AlbumQuickViewTest, PhotoOpensFittedAndCentredWithinItsZoomLimits) {
    // The scroll view is 320 x 568 with insets 10, 10, 50, 10: 300 x 508 to show the photo in.
    struct Case {
        int width, height;
        float zoom, minimum, maximum;
    };
    for (const Case& c : {Case{200, 150, 1.0f, 1.0f, 1.5f},   // small: natural size, up to its fit
                          Case{1000, 800, 0.3f, 0.3f, 2.0f},  // larger than the view: fitted
                          Case{1024, 1024, 300.f / 1024, 300.f / 1024, 2.0f}}) {  // the limit: no preview
        SCOPED_TRACE(c.width);
        auto screen = present(photo(std::to_string(c.width) + ".jpg", c.width, c.height));
        auto view = screen->quickView();
        ASSERT_TRUE(view);
        EXPECT_FALSE(view->isHidden());
        EXPECT_FALSE(view->isImagePreview());
        EXPECT_EQ(sizeOf(view->imageView()->image()), (Size{float(c.width), float(c.height)}));
        const auto scroll = view->scrollView();
        EXPECT_NEAR(scroll->zoomScale(), c.zoom, 1e-4);
        EXPECT_NEAR(scroll->minimumZoomScale(), c.minimum, 1e-4);
        EXPECT_NEAR(scroll->maximumZoomScale(), c.maximum, 1e-4);
        const auto frame = view->imageView()->frame();
        EXPECT_NEAR(frame.origin.x, (300 - c.width * c.zoom) / 2, 0.5);
        EXPECT_NEAR(frame.origin.y, (508 - c.height * c.zoom) / 2, 0.5);

        // A pinch far past the limit stops at the maximum.
        driver_->pinch({160, 260}, 60, 8);
        driver_->advance(1);
        EXPECT_NEAR(scroll->zoomScale(), c.maximum, 1e-4);
        screen->dismissViewController(false);
        driver_->advance(1);
    }
}

TEST_F(AlbumQuickViewTest, LargePhotoShowsTheSpinnerThenAPreviewKeptInTheCache) {
    const auto path = photo("wide.jpg", 1025, 10);
    auto view = presentWhileDecoding(path)->quickView();
    // While the preview is made: the spinner and no photo, and no word of an unreadable photo.
    EXPECT_TRUE(view->activityIndicatorView()->isAnimating());
    EXPECT_FALSE(view->imageView()->image());
    EXPECT_TRUE(view->messageLabel()->isHidden());

    runPreviewJobs();
    EXPECT_FALSE(view->activityIndicatorView()->isAnimating());
    EXPECT_TRUE(view->isImagePreview());
    EXPECT_EQ(view->imageView()->image()->pixelWidth(), 1024);
    EXPECT_TRUE(fs::exists(previewEntry("wide.jpg")));

    // The next show reads the cached file instead of resizing: a marked entry comes back as it is.
    const auto marker = graphics::JpegCodec::encode(*makePhoto(64, 32), 0.9f);
    std::ofstream(previewEntry("wide.jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(marker.data()), marker.size());
    view->showWithImageFullPath(path, nullptr, false);
    driver_->pump();
    runPreviewJobs();
    EXPECT_EQ(sizeOf(view->image()), (Size{64, 32}));
}

TEST_F(AlbumQuickViewTest, PreviewFinishedAfterTheUserMovedOnIsDropped) {
    const auto first = photo("first.jpg", 2000, 1000);
    const auto second = photo("second.jpg", 1000, 2000);
    auto screen = presentWhileDecoding(first);
    auto view = screen->quickView();
    view->showWithImageFullPath(second, nullptr, false);
    driver_->pump();
    ASSERT_EQ(jobs_->pending(), 2u);

    // The first photo's preview is made while the second is shown: cached under its own name, not shown.
    // Each decode leaves its preview to a job queued behind it.
    jobs_->runNext();
    jobs_->runNext();
    ASSERT_EQ(jobs_->pending(), 2u);
    jobs_->runNext();
    driver_->pump();
    EXPECT_FALSE(view->image());
    EXPECT_TRUE(view->activityIndicatorView()->isAnimating());
    jobs_->runNext();
    driver_->pump();
    EXPECT_EQ(sizeOf(view->image()), (Size{512, 1024}));
    EXPECT_EQ(sizeOf(graphics::ImageFile::read(previewEntry("first.jpg"))), (Size{1024, 512}));
    EXPECT_EQ(sizeOf(graphics::ImageFile::read(previewEntry("second.jpg"))), (Size{512, 1024}));

    // Closed before the job ends: the view stays hidden and empty.
    fs::remove(previewEntry("first.jpg"));
    view->showWithImageFullPath(first, nullptr, false);
    driver_->pump();
    view->hideWithAnimated(false);
    runPreviewJobs();
    EXPECT_TRUE(view->isHidden());
    EXPECT_FALSE(view->image());
    EXPECT_FALSE(view->activityIndicatorView()->isAnimating());
}

TEST_F(AlbumQuickViewTest, PreviewOfAPhotoDeletedMeanwhileLeavesNoCacheFile) {
    const std::string path = photo("gone.jpg", 3000, 2000);
    presentWhileDecoding(path);
    ASSERT_EQ(jobs_->pending(), 1u);
    jobs_->runNext();  // the decode, which leaves the making of the preview to a job of its own
    ASSERT_EQ(jobs_->pending(), 1u);
    fs::remove(path);
    runPreviewJobs();  // a preview of a photo that no longer exists
    EXPECT_FALSE(fs::exists(previewEntry("gone.jpg")));
}

TEST_F(AlbumQuickViewTest, BackgroundTapClosesTheScreenAndToolbarTapsDoNot) {
    auto screen = present(photo("small.jpg", 100, 100));
    auto view = screen->quickView();
    // Between the toolbar's items, then on the photo's bare background.
    driver_->tapAt({100, 546});
    driver_->advance(1);
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(root_->presentedViewController(), screen);

    driver_->tapAt({160, 60});
    driver_->advance(1);
    EXPECT_TRUE(view->isHidden());
    EXPECT_FALSE(root_->presentedViewController());
    EXPECT_FALSE(view->delegate());
}

TEST_F(AlbumQuickViewTest, OnlyAnimatedShowsAndHidesAreReported) {
    const auto path = photo("p.jpg", 100, 100);
    auto view = present(path)->quickView();
    auto log = std::make_shared<DelegateLog>();
    view->setDelegate(log);
    using Calls = std::vector<std::string>;
    struct Case {
        bool animated;
        Calls expected;
    };
    for (const Case& c : {Case{false, {}}, Case{true, {"show", "hide", "show", "hide"}}}) {
        SCOPED_TRACE(c.animated);
        log->calls.clear();
        view->showWithImageFullPath(path, nullptr, c.animated);
        driver_->advance(1);
        view->hideWithAnimated(c.animated);
        driver_->advance(1);
        EXPECT_TRUE(view->isHidden());
        view->showWithImageFullPath(path, nullptr, c.animated);
        driver_->advance(1);
        EXPECT_FALSE(view->isHidden());
        view->trashWithAnimated(c.animated);
        driver_->advance(1);
        EXPECT_TRUE(view->isHidden());
        EXPECT_EQ(log->calls, c.expected);
    }
}

TEST_F(AlbumQuickViewTest, WithoutThePhotoSharingApplicationItsItemsAreGone) {
    ASSERT_FALSE(OpenInHelper::instagramAvailable());
    auto view = present(photo("p.jpg", 100, 100))->quickView();
    for (const auto& item : view->toolbar()->items()) {
        EXPECT_NE(item->tag(), AlbumQuickView::kInstagramItemTag);
        EXPECT_NE(item->tag(), AlbumQuickView::kInstagramSpaceTag);
    }
    EXPECT_EQ(view->toolbar()->items().size(), 7u);
    EXPECT_FALSE(driver_->isVisible("instagramButton"));
}

TEST_F(AlbumQuickViewTest, ShareOpensTheSharingKitSheetWithThePhoto) {
    auto screen = present(photo("p.jpg", 100, 100));
    ASSERT_TRUE(driver_->tap("shareButton"));
    driver_->advance(1);
    EXPECT_EQ(menus_->menus.size(), 1u);
    EXPECT_EQ(events("QuickView Share"), 1);
}

TEST_F(AlbumQuickViewTest, SaveCopiesThePhotoIntoTheLibraryUnderTheOverlay) {
    auto screen = present(photo("keep.jpg", 120, 80));
    ASSERT_TRUE(driver_->tap("saveButton"));
    driver_->advance(1);
    EXPECT_EQ(events("QuickView Save"), 1);
    // Cancelled: logged all the same, nothing saved.
    ASSERT_TRUE(driver_->tap(foundation::localizedString("Cancel")));
    driver_->advance(1);
    EXPECT_FALSE(screen->hud());

    ASSERT_TRUE(driver_->tap("saveButton"));
    driver_->advance(1);
    ASSERT_TRUE(driver_->tap(foundation::localizedString("Save to Camera Roll")));
    ASSERT_TRUE(screen->hud());
    EXPECT_EQ(screen->hud()->labelText(), foundation::localizedString("Saving..."));
    finishOverlay(screen);
    EXPECT_EQ(events("QuickView Save"), 2);
    EXPECT_FALSE(Setting::sharedInstance()->isSaving());

    std::vector<fs::path> saved;
    for (const auto& entry : fs::recursive_directory_iterator(home_.file("Pictures")))
        if (entry.is_regular_file()) saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    // The album file itself: not decoded and encoded again, which would lose quality and its EXIF.
    EXPECT_EQ(foundation::readFile(saved[0]), foundation::readFile(documents() + "/keep.jpg"));
    EXPECT_TRUE(alerts_->alerts.empty() && menus_->alerts.empty());
    // The photo stays, and so does the screen.
    EXPECT_TRUE(fs::exists(documents() + "/keep.jpg"));
    EXPECT_EQ(root_->presentedViewController(), screen);
}

TEST_F(AlbumQuickViewTest, FailedSaveIsReportedAndReleasesTheSavingMark) {
    // A file where the library's folder should be: the copy cannot be made.
    std::ofstream(home_.file("Pictures")) << "in the way";
    auto screen = present(photo("keep.jpg", 120, 80));
    ASSERT_TRUE(driver_->tap("saveButton"));
    driver_->advance(1);
    ASSERT_TRUE(driver_->tap(foundation::localizedString("Save to Camera Roll")));
    finishOverlay(screen);
    EXPECT_FALSE(Setting::sharedInstance()->isSaving());
    ASSERT_EQ(menus_->alerts.size(), 1u);
    EXPECT_EQ(menus_->alerts[0].rfind(foundation::localizedString("Error"), 0), 0u) << menus_->alerts[0];
    EXPECT_EQ(root_->presentedViewController(), screen);
}

// The window may change size with the photo open: the photo follows, fitted and centred at the new size
// (zoomed before or not), the toolbar along the new bottom edge; a viewer that closes meanwhile closes.
TEST_F(AlbumQuickViewTest, ResizingTheWindowFitsAndCentresThePhotoAtTheNewSize) {
    // Resized while the viewer fades in: the toolbar slides in along the new bottom edge.
    auto screen = AlbumQuickViewController::create();
    screen->setImageFullPath(photo("p.jpg", 1000, 800));
    root_->presentViewController(screen, false);
    driver_->advance(AlbumQuickView::kAnimationDuration / 2);
    window_->setFrame(graphics::Rect::make(0, 0, 768, 1024));
    driver_->pump();
    driver_->advance(1);
    runPreviewJobs();
    auto view = screen->quickView();
    EXPECT_EQ(view->toolbar()->frameInWindow(), graphics::Rect::make(0, 980, 768, 44));

    const auto scroll = view->scrollView();
    driver_->pinch({160, 260}, 60, 3);
    driver_->advance(1);
    ASSERT_GT(scroll->zoomScale(), 0.75f);
    for (const Size size : {Size{1280, 800}, Size{768, 1024}, Size{320, 568}}) {
        SCOPED_TRACE(size.width);
        window_->setFrame(graphics::Rect::make(0, 0, size.width, size.height));
        driver_->pump();
        // Insets 10, 10, 50, 10 around the area the photo is fitted to.
        const float width = size.width - 20, height = size.height - 60;
        const float fit = std::min({width / 1000, height / 800, 1.0f});
        EXPECT_NEAR(scroll->zoomScale(), fit, 1e-4);
        const auto frame = view->imageView()->frame();
        EXPECT_NEAR(frame.size.width, 1000 * fit, 0.5);
        EXPECT_NEAR(frame.origin.x, (width - 1000 * fit) / 2, 0.5);
        EXPECT_NEAR(frame.origin.y, (height - 800 * fit) / 2, 0.5);
        const auto toolbar = view->toolbar()->frameInWindow();
        EXPECT_EQ(toolbar.maxY(), size.height);
        EXPECT_EQ(toolbar.size.width, size.width);
    }

    view->hideWithAnimated(true);
    driver_->advance(AlbumQuickView::kAnimationDuration / 2);
    window_->setFrame(graphics::Rect::make(0, 0, 768, 1024));
    driver_->pump();
    driver_->advance(1);
    EXPECT_TRUE(view->isHidden());
    EXPECT_TRUE(view->imageView()->image()) << "the photo flew out to the end";
    EXPECT_FALSE(root_->presentedViewController());
}

TEST_F(AlbumQuickViewTest, RotationLaysThePhotoOutAgainFitted) {
    auto screen = present(photo("p.jpg", 1000, 800));
    auto scroll = screen->quickView()->scrollView();
    driver_->pinch({160, 260}, 60, 3);
    driver_->advance(1);
    ASSERT_GT(scroll->zoomScale(), 0.31f);
    screen->didRotateFromInterfaceOrientation(ui::InterfaceOrientation::Portrait);
    EXPECT_NEAR(scroll->zoomScale(), 0.3f, 1e-4);
    EXPECT_FALSE(screen->quickView()->isHidden());
    EXPECT_FALSE(
        screen->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::PortraitUpsideDown));
}

TEST_F(AlbumQuickViewTest, DeleteRemovesThePhotoAndItsPreviewThenTheScreenCloses) {
    const auto path = photo("big.jpg", 2048, 1536);
    auto screen = present(path);
    runPreviewJobs();
    ASSERT_TRUE(fs::exists(previewEntry("big.jpg")));

    ASSERT_TRUE(driver_->tap("deleteButton"));
    driver_->advance(1);
    EXPECT_EQ(events("QuickView Delete"), 1);
    ASSERT_TRUE(driver_->tap(foundation::localizedString("Delete")));
    finishOverlay(screen);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(previewEntry("big.jpg")));
    EXPECT_TRUE(screen->quickView()->isHidden());
    EXPECT_FALSE(root_->presentedViewController());
}

TEST_F(AlbumQuickViewTest, ADeleteThatFailsSaysWhyAndKeepsThePhotoShown) {
    const auto path = photo("kept.jpg", 120, 80);
    auto screen = present(path);
    // Something that cannot be unlinked now stands where the photo was, whoever runs the test.
    fs::remove(path);
    fs::create_directories(path + "/inside");
    ASSERT_TRUE(driver_->tap("deleteButton"));
    driver_->advance(1);
    ASSERT_TRUE(driver_->tap(foundation::localizedString("Delete")));
    finishOverlay(screen);
    ASSERT_EQ(menus_->alerts.size(), 1u);
    EXPECT_EQ(menus_->alerts[0],
              "Error: The photo \u201ckept.jpg\u201d could not be deleted. A folder has taken the "
              "photo\u2019s name.");
    EXPECT_FALSE(screen->quickView()->isHidden());
    EXPECT_EQ(root_->presentedViewController(), screen);
}

TEST_F(AlbumQuickViewTest, OpenInAndTheHandOffReachTheirControllers) {
    const auto path = photo("p.jpg", 700, 700);
    auto screen = present(path);
    auto view = screen->quickView();

    // No application here takes a JPEG, so no menu opens and the next touch tries again.
    for (int touch = 1; touch <= 2; ++touch) {
        ASSERT_TRUE(driver_->tap("openInButton"));
        driver_->advance(1);
        EXPECT_EQ(events("QuickView Open In"), touch);
        EXPECT_FALSE(screen->interactionController());
    }

    screen->albumQuickViewOpenInstagramButtonTouched(*view, nullptr);
    ASSERT_TRUE(screen->interactionController());
    EXPECT_EQ(screen->interactionController()->path(), path);
    EXPECT_EQ(screen->interactionController()->uti(), OpenInHelper::kInstagramUTI);
    EXPECT_EQ(screen->interactionController()->annotation().at(OpenInHelper::kInstagramCaptionKey),
              "#TWINKLENOOK");
    EXPECT_EQ(events("QuickView Instagram"), 1);
    // A second touch closes the menu again.
    screen->albumQuickViewOpenInstagramButtonTouched(*view, nullptr);
    driver_->advance(1);
    EXPECT_FALSE(screen->interactionController());

    // Through the real menu, choosing the photo-sharing stand-in reaches the screen while the photo is
    // handed over: the overlay shows until the sending has ended (on a desktop this application never
    // goes to the background and back).
    const auto& desktop = album::testing::StandInApplications::instance();
    fs::remove(desktop.launchRecord);
    services::DialogPresenter::setCurrent(nullptr);
    screen->albumQuickViewOpenInstagramButtonTouched(*view, nullptr);
    driver_->advance(1);
    ASSERT_TRUE(driver_->tap("Example Gram")) << driver_->describe();
    EXPECT_TRUE(screen->hud());
    ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] { return fs::exists(desktop.launchRecord); }));
    driver_->advance(1);
    EXPECT_FALSE(screen->hud());
    EXPECT_FALSE(screen->interactionController());
}

// The photo-sharing item whose menu cannot open says why, as Open In does, and the next touch tries
// again. The album tests' desktop has applications that take the hand-off's type, so a presenter that
// shows no menu stands in for a desktop where none does.
TEST_F(AlbumQuickViewTest, AHandOffNoApplicationTakesIsSaidSo) {
    auto screen = present(photo("p.jpg", 700, 700));
    menus_->refuseMenus = true;
    for (int touch = 1; touch <= 2; ++touch) {
        screen->albumQuickViewOpenInstagramButtonTouched(*screen->quickView(), nullptr);
        driver_->advance(1);
        EXPECT_FALSE(screen->interactionController());
        ASSERT_EQ(menus_->alerts.size(), size_t(touch));
    }
    EXPECT_EQ(menus_->alerts.back(),
              "Open In: " + foundation::localizedString("No application can open this photo."));
}

TEST_F(AlbumQuickViewTest, WithoutAPathTheScreenShowsNothing) {
    photo("newest.jpg", 100, 100);
    auto screen = present(std::nullopt);
    EXPECT_FALSE(screen->loadImageToShow());
    EXPECT_FALSE(screen->quickView()->imageFullPath());
}

}  // namespace
