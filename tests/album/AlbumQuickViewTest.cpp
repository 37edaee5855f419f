#include <algorithm>
#include <array>
#include <functional>
#include <thread>

#include "AlbumTestSupport.h"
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
#include "platform/graphics/DecodeMemoryBudget.h"
#include "platform/graphics/ImageFile.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/core/ImageNamed.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/platform/graphics/CraftedJpeg.h"
#include "tests/platform/graphics/HeldDecode.h"
#include "tests/platform/graphics/ThumbnailBehindExif.h"

namespace fs = std::filesystem;
using foundation::testing::pumpMainQueueUntil;
using graphics::Size;

namespace {

using album::testing::HeldQueue;

// Counts the menus shown (the sharing kit's sheet, open-in menus) besides recording alerts.
class MenuRecorder : public album::testing::AlertRecorder {
public:
    bool presentMenu(const services::Menu& menu, const std::shared_ptr<ui::View>&, bool) override {
        if (refuseMenus) return false;
        menus.push_back(menu);
        return true;
    }
    std::vector<services::Menu> menus;
    bool refuseMenus = false;
};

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

class AlbumQuickViewTest : public album::testing::AlbumTest {
protected:
    void SetUp() override {
        AlbumTest::SetUp();
        menus_ = std::make_shared<MenuRecorder>();
        services::DialogPresenter::setCurrent(menus_);
        ui::DeviceProfile::setCurrent(ui::DeviceProfile::phone());
        jobs_ = std::make_shared<HeldQueue>();
        AlbumQuickView::setPreviewQueue(jobs_);
        window_ = ui::Window::create(graphics::Rect::make(0, 0, 320, 568));
        window_->makeKeyAndVisible();
        root_ = ui::ViewController::create();
        window_->setRootViewController(root_);
        driver_ = ui::TestDriver::create(window_);
        driver_->pump();
    }
    void TearDown() override {
        while (jobs_->pending()) jobs_->runNext();
        driver_->pump();
        AlbumQuickView::setPreviewQueue(nullptr);
        AlbumTest::TearDown();
    }

    std::string photo(const std::string& name, int width, int height) {
        const std::string path = documents() + "/" + name;
        writeJpeg(path, width, height);
        return path;
    }
    // The quick-view screen presented on the photo, its fade-in finished, the photo's decode (and the
    // making of its preview) still held.
    std::shared_ptr<AlbumQuickViewController> presentWhileDecoding(const std::optional<std::string>& path) {
        auto screen = AlbumQuickViewController::create();
        screen->setImageFullPath(path);
        root_->presentViewController(screen, false);
        driver_->advance(1);
        return screen;
    }
    // The same, with the photo decoded and shown.
    std::shared_ptr<AlbumQuickViewController> present(const std::optional<std::string>& path) {
        auto screen = presentWhileDecoding(path);
        runPreviewJobs();
        return screen;
    }
    void runPreviewJobs() {
        while (jobs_->pending()) jobs_->runNext();
        driver_->pump();
    }
    // How often the event was logged in this test's home.
    static int events(const std::string& name) {
        std::ifstream in(services::UsageAnalytics::shared().logPath());
        int count = 0;
        for (std::string line; std::getline(in, line);)
            count += line.find("\"" + name + "\"") != std::string::npos;
        return count;
    }
    // Lets the overlay's job finish on its worker thread (the photo library's completion needs the main
    // queue meanwhile), then lets the overlay fade out.
    void finishOverlay(const std::shared_ptr<AlbumQuickViewController>& screen) {
        ASSERT_TRUE(screen->hud());
        const auto hud = screen->hud();
        ASSERT_TRUE(pumpMainQueueUntil([&] { return !hud->isRunningTask(); }));
        driver_->advance(1);
        EXPECT_FALSE(screen->hud());
    }
    static Size sizeOf(const graphics::ImagePtr& image) { return image ? image->size() : Size{}; }
    std::string previewEntry(const std::string& name) const { return caches() + "/_preview/" + name; }

    std::shared_ptr<MenuRecorder> menus_;
    std::shared_ptr<HeldQueue> jobs_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> root_;
    std::shared_ptr<ui::TestDriver> driver_;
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

// A decode that has not ended never holds up the main thread: the viewer opens with its spinner, its
// fade-in and toolbar slide run to the end, timers fire and buttons answer. The photo follows when the
// decode ends, or the word that it cannot be shown, for a file that only looks like a huge picture.
TEST_F(AlbumQuickViewTest, TheMainThreadKeepsTurningWhileAPhotoDecodes) {
    const std::string crafted = documents() + "/crafted.jpg";
    const auto bytes =
        graphics::testing::CraftedJpeg{.width = 10000, .height = 10000, .components = 3}.bytes();
    std::ofstream(crafted, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (const auto& path : {photo("slow.jpg", 200, 150), crafted}) {
        SCOPED_TRACE(path);
        auto screen = presentWhileDecoding(path);
        auto view = screen->quickView();
        EXPECT_FALSE(view->isHidden());
        EXPECT_TRUE(view->activityIndicatorView()->isAnimating());
        EXPECT_FALSE(view->imageView()->image());
        EXPECT_TRUE(view->messageLabel()->isHidden());
        EXPECT_TRUE(driver_->isVisible("shareButton")) << "the toolbar has slid in";
        int fired = 0;
        foundation::Timer::scheduledTimer(0.5, false, [&](foundation::Timer&) { ++fired; });
        driver_->advance(1);
        EXPECT_EQ(fired, 1);
        ASSERT_TRUE(driver_->tap("saveButton"));
        driver_->advance(1);
        EXPECT_EQ(events("QuickView Save"), 1 + (path == crafted));
        ASSERT_TRUE(driver_->tap(foundation::localizedString("Cancel")));
        driver_->advance(1);
        EXPECT_EQ(jobs_->pending(), 1u) << "the decode is still under way";

        runPreviewJobs();
        EXPECT_FALSE(view->activityIndicatorView()->isAnimating());
        if (path == crafted) {
            EXPECT_FALSE(view->imageView()->image());
            EXPECT_TRUE(driver_->isVisible("quickViewMessage"));
        } else {
            EXPECT_EQ(sizeOf(view->imageView()->image()), (Size{200, 150}));
            EXPECT_TRUE(view->messageLabel()->isHidden());
        }
        screen->dismissViewController(false);
        driver_->advance(1);
    }
}

// Thumbnail decodes wait for decode memory behind one that holds it all, as when the grid loads large
// photos. What the user waits for (the photo opened, the full photo that Share hands out behind a preview,
// the check before a save) starts as soon as that one ends, before them, and ends. A thumbnail decode
// started before it would hold the memory for as long as the test lets it, and the wait fail.
TEST_F(AlbumQuickViewTest, WhatTheUserWaitsForGoesBeforeTheThumbnailDecodesStillWaiting) {
    using graphics::testing::HeldDecode;
    struct Case {
        const char* name;
        int width, height;
        std::function<void()> touch;  // after the photo shows; the opening decode itself when none
        std::function<bool()> done;
    };
    std::shared_ptr<AlbumQuickViewController> screen;
    const auto saved = [&] {
        if (!fs::is_directory(home_.file("Pictures"))) return false;
        for (const auto& entry : fs::recursive_directory_iterator(home_.file("Pictures")))
            if (entry.path().extension() == ".jpg") return true;
        return false;
    };
    for (const Case& c : {
             Case{"opened",
                  200,
                  150,
                  {},
                  [&] { return screen->quickView()->imageView()->image() != nullptr; }},
             Case{"shared behind a preview", 2048, 1536, [&] { ASSERT_TRUE(driver_->tap("shareButton")); },
                  [&] { return menus_->menus.size() == 1; }},
             Case{"saved", 200, 150,
                  [&] {
                      ASSERT_TRUE(driver_->tap("saveButton"));
                      driver_->advance(1);
                      ASSERT_TRUE(driver_->tap(foundation::localizedString("Save to Camera Roll")));
                  },
                  saved},
         }) {
        SCOPED_TRACE(c.name);
        menus_->menus.clear();
        screen = presentWhileDecoding(photo(std::string(c.name) + ".jpg", c.width, c.height));
        if (c.touch) runPreviewJobs();

        graphics::DecodeMemoryBudget& budget = graphics::DecodeMemoryBudget::shared();
        HeldDecode decoding(budget, budget.capacity());
        ASSERT_TRUE(pumpMainQueueUntil([&] { return decoding.started(); }));
        HeldDecode waiting(budget, budget.capacity()), alsoWaiting(budget, budget.capacity());
        std::thread user;
        // Lets every decode go however the case ends, those holding memory before those waiting for it.
        struct LetGo {
            HeldDecode &decoding, &waiting, &alsoWaiting;
            std::thread& user;
            ~LetGo() {
                graphics::testing::finishAll({&decoding, &waiting, &alsoWaiting});
                if (user.joinable()) user.join();
            }
        } letGo{decoding, waiting, alsoWaiting, user};
        ASSERT_TRUE(pumpMainQueueUntil([&] { return budget.waitingDecodes() == 2; }));

        if (c.touch) c.touch();
        driver_->pump();
        // The viewer's decodes run on its queue, here on a thread of their own; a save runs on the overlay's.
        if (jobs_->pending() == 1) user = std::thread([&] { jobs_->runNext(); });
        ASSERT_TRUE(pumpMainQueueUntil([&] { return budget.waitingDecodes() == 3; }));
        decoding.finish();
        EXPECT_TRUE(pumpMainQueueUntil(c.done));

        graphics::testing::finishAll({&decoding, &waiting, &alsoWaiting});
        if (user.joinable()) user.join();
        driver_->advance(1);
        screen->dismissViewController(false);
        driver_->advance(1);
        runPreviewJobs();
    }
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

// A photo beyond the size limit is whole, not damaged: the viewer says it is too large to open.
TEST_F(AlbumQuickViewTest, APhotoOverTheSizeLimitIsSaidToBeTooLargeToOpen) {
    const std::string path = documents() + "/huge.jpg";
    const auto bytes =
        graphics::testing::CraftedJpeg{.width = 12000, .height = 9000, .components = 3}.bytes();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto screen = present(path);
    EXPECT_FALSE(screen->quickView()->imageView()->image());
    EXPECT_TRUE(driver_->isVisible("quickViewMessage"));
    EXPECT_EQ(driver_->textOf("quickViewMessage"),
              foundation::localizedString("This photo is too large to open."));

    // Share and Save say the same, not that the photo cannot be read.
    const std::string said = "Error: " + foundation::localizedString("This photo is too large to open.");
    ASSERT_TRUE(driver_->tap("shareButton"));
    driver_->advance(1);
    runPreviewJobs();
    driver_->advance(1);
    EXPECT_TRUE(menus_->menus.empty());
    EXPECT_EQ(menus_->alerts, (std::vector<std::string>{said}));
    menus_->alerts.clear();
    ASSERT_TRUE(driver_->tap("saveButton"));
    driver_->advance(1);
    ASSERT_TRUE(driver_->tap(foundation::localizedString("Save to Camera Roll")));
    finishOverlay(screen);
    driver_->advance(1);
    EXPECT_EQ(menus_->alerts, (std::vector<std::string>{said}));
    EXPECT_FALSE(fs::exists(home_.file("Pictures")));
}

// A panorama longer than can be drawn (a side over 32767 pixels, all within the size limit) shows as a
// preview as any large photo does, in its own colours; Save puts the file itself into the library, and
// Share hands the photo to the sheet.
TEST_F(AlbumQuickViewTest, APanoramaLongerThanCanBeDrawnIsShownSavedAndShared) {
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{65500, 1500}, Case{1500, 65500}, Case{40000, 1000}}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        fs::remove_all(home_.file("Pictures"));
        menus_->menus.clear();
        menus_->alerts.clear();
        const std::string path = photo("panorama.jpg", c.width, c.height);
        fs::remove(previewEntry("panorama.jpg"));
        auto screen = present(path);
        auto view = screen->quickView();
        EXPECT_FALSE(driver_->isVisible("quickViewMessage"));
        const auto preview = view->imageView()->image();
        ASSERT_TRUE(preview);
        EXPECT_TRUE(view->isImagePreview());
        const Size size = preview->size();
        const bool wide = c.width > c.height;
        EXPECT_EQ(wide ? size.width : size.height, 1024);
        EXPECT_NEAR(wide ? size.height : size.width,
                    1024.0 * std::min(c.width, c.height) / std::max(c.width, c.height), 1);
        // The photo's left half is red, its right half blue.
        const auto rgba = preview->convertedTo(graphics::PixelFormat::RGBA);
        const auto colour = [&](float fx) {
            const uint8_t* p = rgba->pixels() + size_t(rgba->pixelHeight() / 2) * rgba->bytesPerRow() +
                               size_t(fx * float(rgba->pixelWidth())) * 4;
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        EXPECT_NEAR(colour(0.25f)[0], 220, 40);
        EXPECT_NEAR(colour(0.25f)[2], 30, 40);
        EXPECT_NEAR(colour(0.75f)[0], 30, 40);
        EXPECT_NEAR(colour(0.75f)[2], 220, 40);

        ASSERT_TRUE(driver_->tap("saveButton"));
        driver_->advance(1);
        ASSERT_TRUE(driver_->tap(foundation::localizedString("Save to Camera Roll")));
        finishOverlay(screen);
        EXPECT_TRUE(menus_->alerts.empty()) << menus_->alerts.front();
        std::vector<fs::path> saved;
        for (const auto& entry : fs::recursive_directory_iterator(home_.file("Pictures")))
            if (entry.is_regular_file()) saved.push_back(entry.path());
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(foundation::readFile(saved[0]), foundation::readFile(path)) << "the album file, unchanged";

        ASSERT_TRUE(driver_->tap("shareButton"));
        driver_->advance(1);
        runPreviewJobs();
        driver_->advance(1);
        EXPECT_TRUE(menus_->alerts.empty()) << menus_->alerts.front();
        EXPECT_EQ(menus_->menus.size(), 1u);
        screen->dismissViewController(false);
        driver_->advance(1);
        runPreviewJobs();
    }
}

// Share hands out the full photo. Shown whole, it is in memory already; shown as a preview, still on its
// way or unreadable, its file is decoded off the main thread while the overlay spins, and a photo that
// cannot be read is said so. What was shared is seen through the sheet's photo-album service.
TEST_F(AlbumQuickViewTest, ShareDecodesTheFullPhotoOffTheMainThreadUnderTheOverlay) {
    struct Case {
        const char* name;
        int width, height;  // 0: a file that is no photo
        bool decodedFirst;  // the viewer's own decode has ended before the touch
        bool decodes;       // the share reads the file
    };
    for (const Case& c :
         {Case{"shown whole", 200, 150, true, false}, Case{"a preview", 2048, 1536, true, true},
          Case{"on its way", 1025, 10, false, true}, Case{"unreadable", 0, 0, true, true}}) {
        SCOPED_TRACE(c.name);
        menus_->menus.clear();
        menus_->alerts.clear();
        fs::remove_all(home_.file("Pictures"));
        const std::string path = documents() + "/shared.jpg";
        fs::remove(previewEntry("shared.jpg"));
        if (c.width) {
            writeJpeg(path, c.width, c.height);
        } else {
            std::ofstream(path, std::ios::binary) << "not a jpeg at all";
        }
        auto screen = presentWhileDecoding(path);
        if (c.decodedFirst) runPreviewJobs();
        const size_t before = jobs_->pending();

        ASSERT_TRUE(driver_->tap("shareButton"));
        driver_->advance(1);
        if (c.decodes) {
            EXPECT_TRUE(menus_->menus.empty() && menus_->alerts.empty()) << "nothing before the decode ends";
            EXPECT_EQ(jobs_->pending(), before + 1);
            ASSERT_TRUE(screen->hud());
            EXPECT_TRUE(screen->hud()->isShowing());
            EXPECT_EQ(screen->hud()->mode(), ui::ProgressHudMode::Indeterminate);
            runPreviewJobs();
            driver_->advance(1);
        }
        EXPECT_FALSE(screen->hud());
        if (!c.width) {
            EXPECT_TRUE(menus_->menus.empty());
            EXPECT_EQ(menus_->alerts, (std::vector<std::string>{"Error: The photo cannot be read."}));
        } else {
            ASSERT_EQ(menus_->menus.size(), 1u);
            const auto& titles = menus_->menus[0].buttonTitles;
            const auto album = std::find(titles.begin(), titles.end(), "Save to Photo Album");
            ASSERT_NE(album, titles.end());
            menus_->menus[0].chosen(int(album - titles.begin()));
            fs::path saved;
            ASSERT_TRUE(pumpMainQueueUntil([&] {
                if (!fs::is_directory(home_.file("Pictures"))) return false;
                for (const auto& entry : fs::recursive_directory_iterator(home_.file("Pictures")))
                    if (entry.path().extension() == ".jpg") saved = entry.path();
                return !saved.empty();
            }));
            EXPECT_EQ(sizeOf(graphics::ImageFile::read(saved)), (Size{float(c.width), float(c.height)}));
        }
        screen->dismissViewController(false);
        driver_->advance(1);
        runPreviewJobs();
    }
}

// The diagnostic alert needs the full photo's size: it is decoded off the main thread too.
TEST_F(AlbumQuickViewTest, InfoDecodesThePhotoOffTheMainThreadWhileTheSpinnerTurns) {
    auto view = present(photo("big.jpg", 2048, 1536))->quickView();
    ASSERT_FALSE(view->activityIndicatorView()->isAnimating());
    view->infoButtonTouched();
    driver_->advance(1);
    EXPECT_TRUE(menus_->alerts.empty());
    EXPECT_TRUE(view->activityIndicatorView()->isAnimating());
    runPreviewJobs();
    EXPECT_FALSE(view->activityIndicatorView()->isAnimating());
    EXPECT_EQ(menus_->alerts, (std::vector<std::string>{"info: original: {2048, 1536} (x1.000000)\npreview: "
                                                        "{1024, 768} (x1.000000)"}));
}

// A photo whose EXIF length was damaged so that it swallows the start of a small red picture put after
// it shows as the photo it is, blue with a yellow disc, turned as its EXIF says, and its full decode (as
// Share and Info make it) is the photo too, never the small picture.
TEST_F(AlbumQuickViewTest, APhotoWithABrokenExifLengthShowsThePhotoNotTheSmallPictureBehindIt) {
    using graphics::testing::ThumbnailBehindExif;
    struct Case {
        const char* name;
        graphics::ImageOrientation orientation;
        Size preview;
        const char* info;
    } cases[] = {
        {"as stored",
         graphics::ImageOrientation::Up,
         {1024, 768},
         "info: original: {1600, 1200} (x1.000000)\npreview: {1024, 768} (x1.000000)"},
        {"turned a quarter",
         graphics::ImageOrientation::Right,
         {768, 1024},
         "info: original: {1200, 1600} (x1.000000)\npreview: {768, 1024} (x1.000000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = documents() + "/broken-exif-" + std::to_string(int(c.orientation)) + ".jpg";
        const auto bytes = ThumbnailBehindExif::bytes(0, c.orientation);
        ASSERT_FALSE(bytes.empty());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        auto screen = present(path);
        auto view = screen->quickView();
        EXPECT_FALSE(driver_->isVisible("quickViewMessage"));
        const auto shown = view->imageView()->image();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(view->isImagePreview());
        ASSERT_EQ(shown->size(), c.preview);
        const auto rgba = shown->convertedTo(graphics::PixelFormat::RGBA);
        const auto near = [&](int x, int y, std::array<int, 3> want) {
            const uint8_t* p = rgba->pixels() + size_t(y) * rgba->bytesPerRow() + size_t(x) * 4;
            for (int i = 0; i < 3; ++i)
                if (std::abs(p[i] - want[size_t(i)]) > 12) return false;
            return true;
        };
        EXPECT_TRUE(near(int(c.preview.width) / 2, int(c.preview.height) / 2, {250, 220, 20}))
            << "the yellow disc";
        EXPECT_TRUE(near(20, 20, {20, 40, 230})) << "the blue around it";

        menus_->alerts.clear();
        view->infoButtonTouched();
        driver_->advance(1);
        runPreviewJobs();
        EXPECT_EQ(menus_->alerts, (std::vector<std::string>{c.info}));
        screen->dismissViewController(false);
        driver_->advance(1);
    }
}

TEST_F(AlbumQuickViewTest, UnreadablePhotoIsSaidSoSharesNothingAndStillDeletes) {
    for (const std::string content : {"", "not a jpeg at all"}) {
        SCOPED_TRACE(content.size());
        const std::string path = documents() + "/broken.jpg";
        std::ofstream(path, std::ios::binary) << content;
        auto screen = present(path);
        auto view = screen->quickView();
        EXPECT_TRUE(driver_->isVisible("quickViewMessage"));
        EXPECT_EQ(driver_->textOf("quickViewMessage"),
                  foundation::localizedString("This photo cannot be shown."));
        // Readable on the light pattern behind it: the contrast of text on a page (4.5 to 1) at least.
        const auto pattern = ui::imageNamed("diagonal-noise.png")->convertedTo(graphics::PixelFormat::RGBA);
        double lightness = 0;
        for (int y = 0; y < pattern->pixelHeight(); ++y)
            for (int x = 0; x < pattern->pixelWidth(); ++x) {
                const uint8_t* p = pattern->pixels() + size_t(y) * pattern->bytesPerRow() + size_t(x) * 4;
                lightness += (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255;
            }
        lightness /= double(pattern->pixelWidth()) * pattern->pixelHeight();
        const auto text = driver_->find<ui::Label>("quickViewMessage")->textColor();
        const double ink = 0.2126 * text.red + 0.7152 * text.green + 0.0722 * text.blue;
        EXPECT_GE((std::max(lightness, ink) + 0.05) / (std::min(lightness, ink) + 0.05), 4.5);

        menus_->alerts.clear();
        ASSERT_TRUE(driver_->tap("shareButton"));
        driver_->advance(1);
        runPreviewJobs();
        driver_->advance(1);
        EXPECT_TRUE(menus_->menus.empty());
        EXPECT_EQ(menus_->alerts, (std::vector<std::string>{"Error: The photo cannot be read."}));

        ASSERT_TRUE(driver_->tap("deleteButton"));
        driver_->advance(1);
        ASSERT_TRUE(driver_->tap(foundation::localizedString("Delete")));
        finishOverlay(screen);
        EXPECT_FALSE(fs::exists(path));
        EXPECT_FALSE(root_->presentedViewController());
    }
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
