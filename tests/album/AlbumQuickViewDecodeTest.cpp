// How the quick-view screen reads its photo: off the main thread, before the thumbnails still waiting,
// and what it says of a photo too large, too long to draw, damaged or unreadable.
#include <algorithm>
#include <array>
#include <functional>
#include <thread>

#include "AlbumQuickViewTestSupport.h"
#include "album/AlbumQuickView.h"
#include "album/AlbumQuickViewController.h"
#include "album/CacheManager.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/DecodeMemoryBudget.h"
#include "platform/graphics/ImageFile.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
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

using album::testing::AlbumQuickViewTest;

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

}  // namespace
