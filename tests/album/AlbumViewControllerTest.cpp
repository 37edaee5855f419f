/*
 * Drives AlbumViewController through a real window and a TestDriver. Each test writes JPEG files
 * into the temporary Documents folder with known modification times, opens the album, taps grid
 * items or bar buttons, and checks the listing, the selection, the files, the caches, the dialogs
 * and the overlay. MenuRecorder replaces the dialog presenter so alerts and menus are recorded
 * rather than shown. HeldQueue holds the viewer's decodes, and PausingAlbumViewController stops a
 * batch delete at its removals. Time moves only through advanceClock and driver_->advance, and
 * background work is awaited with pumpMainQueueUntil and waitForThumbnails before anything is
 * checked.
 */
#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>

#include "AlbumTestSupport.h"
#include "StandInApplications.h"
#include "album/AlbumPlaceholderView.h"
#include "album/AlbumQuickView.h"
#include "album/AlbumViewCell.h"
#include "album/AlbumViewController.h"
#include "album/CacheManager.h"
#include "app/Setting.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/services/DocumentInteractionController.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/controllers/ActionSheet.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/DialogView.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/core/Layer.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/host/Renderer.h"
#include "platform/ui/testing/TestDriver.h"

namespace fs = std::filesystem;
using foundation::testing::advanceClock;
using foundation::testing::pumpMainQueue;
using foundation::testing::pumpMainQueueUntil;

namespace {

// The camera button plays the touch click: into no sound card.
const bool kSilentOutput = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Also keeps the menus the sharing kit and the open-in menu put up.
class MenuRecorder : public album::testing::AlertRecorder {
public:
    bool presentMenu(const services::Menu& menu, const std::shared_ptr<ui::View>&, bool) override {
        // Records the menu's title, or its first button title when the title is empty and there is
        // at least one button; a menu with neither is recorded as an empty string.
        menus.push_back(menu.title.empty() && !menu.buttonTitles.empty() ? menu.buttonTitles.front()
                                                                         : menu.title);
        return true;
    }
    std::vector<std::string> menus;
};

// Lets a test act between the batch delete's removals: the first removal waits until released.
class PausingAlbumViewController : public AlbumViewController {
public:
    static std::shared_ptr<PausingAlbumViewController> create() {
        return std::shared_ptr<PausingAlbumViewController>(new PausingAlbumViewController());
    }
    // Blocks the test thread until deleteFile has been entered on the thread running the delete.
    // Calling it before any delete is confirmed would wait forever.
    void waitUntilPaused() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return paused_; });
    }
    // released_ is never set back, so after this call every later removal in the same batch passes
    // its wait at once.
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

protected:
    // Every removal marks the pause and waits for released_. Only the removals that come before
    // release() actually block.
    bool deleteFile(const std::string& fullPath, foundation::ErrorPtr* error) override {
        {
            std::unique_lock lock(mutex_);
            paused_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return released_; });
        }
        return AlbumViewController::deleteFile(fullPath, error);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool paused_ = false;
    bool released_ = false;
};

class AlbumViewControllerTest : public album::testing::AlbumTest {
protected:
    // The phone profile and the 320 x 568 window fix the grid geometry the tests check: two
    // columns of 120-point cells. MenuRecorder replaces the AlertRecorder that AlbumTest::SetUp
    // installed; alerts_ still points at the old recorder, so tests read menus_.
    void SetUp() override {
        AlbumTest::SetUp();
        ui::DeviceProfile::setCurrent(ui::DeviceProfile::phone());
        ui::Application::sharedApplication().reset();
        menus_ = std::make_shared<MenuRecorder>();
        services::DialogPresenter::setCurrent(menus_);
        window_ = ui::Window::create(graphics::Rect::make(0, 0, 320, 568));
        window_->makeKeyAndVisible();
        driver_ = ui::TestDriver::create(window_);
    }
    void TearDown() override {
        // Held decodes run before the preview queue is reset, so no job captured by decodes_ stays
        // pending past the test.
        if (decodes_) runDecodes();
        AlbumQuickView::setPreviewQueue(nullptr);
        if (album_) {
            // Tests that never opened an album, or that dropped it themselves, skip this wait
            // because album_ is null.
            EXPECT_TRUE(pumpMainQueueUntil([&] { return !album_->hud(); }));
        }
        waitForThumbnails();
        window_->setRootViewController(nullptr);
        // Pumps once more after the controller is detached. isSaving is then cleared in a loop
        // until it reads false, so a save still counted at teardown does not carry into the next
        // test through the shared Setting instance.
        pumpMainQueue();
        while (Setting::sharedInstance()->isSaving()) Setting::sharedInstance()->setIsSaving(false);
        foundation::testing::useSystemClock();
        AlbumTest::TearDown();
    }

    // Photos named p0.jpg (oldest) to p<n-1>.jpg (newest).
    std::vector<std::string> writePhotos(int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back("p" + std::to_string(i) + ".jpg");
            // Photo i is 64 + i by 48 pixels and is modified i minutes after the base time. For
            // example, p2.jpg is 66 x 48 and stamped 120 seconds after p0. Calling this again with
            // a larger count rewrites the existing names.
            writeJpeg(documents() + "/" + names.back(), 64 + i, 48);
            setModificationTime(documents() + "/" + names.back(), 1'700'000'000 + i * 60);
        }
        return names;
    }

    // Makes the controller the root and waits until its first file listing exists and is no longer
    // reloading, then lets the thumbnails load, so tests start from a filled grid. A test can pass
    // its own subclass instead of the default controller.
    void open(std::shared_ptr<AlbumViewController> album = AlbumViewController::create()) {
        album_ = std::move(album);
        window_->setRootViewController(album_);
        ASSERT_TRUE(pumpMainQueueUntil([&] { return album_->fileList() && !album_->isReloadingData(); }));
        driver_->pump();
        waitForThumbnails();
    }
    // The viewer's photo decodes wait until runDecodes().
    void holdDecodes() {
        // Installs a fresh HeldQueue as AlbumQuickView's static preview queue; TearDown runs
        // whatever is left and resets the queue to null.
        decodes_ = std::make_shared<album::testing::HeldQueue>();
        AlbumQuickView::setPreviewQueue(decodes_);
    }
    void runDecodes() {
        while (decodes_->pending()) decodes_->runNext();
        // The loop above also runs jobs that earlier jobs posted, until none is pending.
        driver_->pump();
    }
    // Where the view is on screen at this moment, in window coordinates, an animation under way included.
    static graphics::Rect shownInWindow(const ui::View& view) {
        // Uses the layers' presentation values, so the result is where the view is drawn in the
        // middle of an animation.
        const auto parent = view.superview();
        const graphics::Rect shown = parent->layer()->presentationBounds();
        // The parent's presentation bounds can differ from its model bounds while it scrolls. The
        // difference is added back before converting, because the conversion works from model
        // bounds. For example, with a model origin y of 100 and a shown origin y of 80, the offset
        // is 20, and the result lands as if the origin were 80.
        const graphics::Point scrolled{parent->bounds().origin.x - shown.origin.x,
                                       parent->bounds().origin.y - shown.origin.y};
        return parent->convertRectToView(view.layer()->presentationFrame().offsetBy(scrolled.x, scrolled.y),
                                         nullptr);
    }
    // Half a point either way allows for rounding in layout and in animation steps.
    static void expectNear(const graphics::Rect& actual, const graphics::Rect& expected) {
        EXPECT_NEAR(actual.minX(), expected.minX(), 0.5) << "x";
        EXPECT_NEAR(actual.minY(), expected.minY(), 0.5) << "y";
        EXPECT_NEAR(actual.size.width, expected.size.width, 0.5) << "width";
        EXPECT_NEAR(actual.size.height, expected.size.height, 0.5) << "height";
    }
    void waitForThumbnails() {
        // Blocks until every queued thumbnail operation has finished, then pumps the driver so the
        // finished thumbnails are laid out before any check.
        AlbumViewCell::operationQueue()->waitUntilAllOperationsAreFinished();
        driver_->pump();
    }
    void finishOverlay() {
        // Waits for the overlay to appear and finish its task. One second on the manual clock then
        // lets the finished overlay go, and the test waits until it is gone.
        ASSERT_TRUE(pumpMainQueueUntil([&] { return album_->hud() && !album_->hud()->isRunningTask(); }));
        advanceClock(1);
        ASSERT_TRUE(pumpMainQueueUntil([&] { return !album_->hud(); }));
    }

    std::shared_ptr<AlbumViewCell> cellAt(int index) const {
        return std::dynamic_pointer_cast<AlbumViewCell>(album_->gridView()->cellForItemAtIndex(index));
    }
    void tapItem(int index) {
        driver_->pump();
        const auto grid = album_->gridView();
        const auto frame = grid->frameForItemAtIndex(index);
        // Taps the centre of the item's frame in window coordinates. The pump before makes the
        // frame match the current layout, and the pump after lets the tap be handled.
        driver_->tapAt(grid->convertPointToView({frame.midX(), frame.midY()}, nullptr));
        driver_->pump();
    }
    // Whether the bar shows the item as one to touch: its title in white, where a disabled item's is
    // dimmed. The item's own state must agree with what is shown.
    bool enabled(const char* item) const {
        // Reports a failure and returns false when no bar item has this accessibility identifier.
        const auto bar = album_->selectionModeBar();
        for (const auto& i : bar->items()) {
            if (i->accessibilityIdentifier() != item) continue;
            bar->layoutIfNeeded();
            // Renders the bar at scale 1, so pixel coordinates in the shot equal the bar's point
            // coordinates used for the item's frame.
            const auto shot = ui::Renderer::create()->render(*bar, 1);
            const auto frame = i->view()->frame();
            // Scans the green channel, byte 1 of each RGBA pixel, across the item's frame. A white
            // title goes above 230, while a dimmed one stays at or below it.
            int brightest = 0;
            for (int y = int(frame.minY()); y < int(frame.maxY()); ++y)
                for (int x = int(frame.minX()); x < int(frame.maxX()); ++x)
                    brightest = std::max<int>(brightest, shot->pixels()[y * shot->bytesPerRow() + x * 4 + 1]);
            const bool shown = brightest > 230;
            // The rendering and isEnabled must agree; the rendered answer is the one returned.
            EXPECT_EQ(shown, i->isEnabled()) << item;
            return shown;
        }
        ADD_FAILURE() << item;
        return false;
    }
    std::vector<std::string> selectedNames() const {
        std::vector<std::string> names;
        for (const auto& item : album_->selectedItems()) names.push_back(item.path);
        return names;
    }
    std::vector<std::string> listedNames() const {
        std::vector<std::string> names;
        // A listing that has not been loaded counts as empty.
        for (const auto& item : album_->fileList().value_or(AlbumViewController::FileList{}))
            names.push_back(item.path);
        return names;
    }
    void confirm(const std::string& button) {
        // The dialog's animation duration passes before the tap, so the button is on screen, and
        // again after it, so the dialog is gone.
        advanceClock(ui::DialogView::kAnimationDuration);
        driver_->pump();
        ASSERT_TRUE(driver_->tap(button)) << driver_->describe();
        advanceClock(ui::DialogView::kAnimationDuration);
    }
    std::string libraryAlbum() const {
        // The photo-library copies land in a folder under the temporary home's Pictures folder,
        // named by a localized string.
        return home_.path() + "/Pictures/" + foundation::localizedString("NUVEL_AppTitle");
    }
    size_t libraryCount() const {
        // Returns zero while the folder does not exist yet, as before the first save.
        if (!fs::is_directory(libraryAlbum())) return 0;
        return size_t(std::distance(fs::directory_iterator(libraryAlbum()), fs::directory_iterator()));
    }
    std::vector<std::string> loggedEvents() const {
        // Each line of the usage-analytics log is one event.
        std::vector<std::string> events;
        std::ifstream log(services::UsageAnalytics::shared().logPath());
        for (std::string line; std::getline(log, line);) events.push_back(line);
        return events;
    }

    std::shared_ptr<MenuRecorder> menus_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::TestDriver> driver_;
    std::shared_ptr<AlbumViewController> album_;
    std::shared_ptr<album::testing::HeldQueue> decodes_;
};

TEST_F(AlbumViewControllerTest, EmptyAlbumSaysSoUnderTheNormalToolbar) {
    open();
    EXPECT_TRUE(driver_->isVisible("emptyPhotoView"));
    EXPECT_EQ(driver_->textOf("emptyPhotoLabelView"), "No Photos");
    EXPECT_TRUE(driver_->isVisible("Album"));
    EXPECT_TRUE(driver_->isVisible("Edit"));
    // find returns nothing here: no spinner exists at all, hidden or shown.
    EXPECT_FALSE(driver_->find<ui::ActivityIndicatorView>("activityIndicatorView"));
    EXPECT_FALSE(driver_->isVisible("selectionModeBar"));
}

TEST_F(AlbumViewControllerTest, ListsNewestFirstInTwoColumnsAndReusesCellsWhileScrolling) {
    const auto names = writePhotos(3);
    open();
    EXPECT_FALSE(driver_->isVisible("emptyPhotoView"));
    // The order comes from the modification times that writePhotos set, not from the names.
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"p2.jpg", "p1.jpg", "p0.jpg"}));
    const auto grid = album_->gridView();
    EXPECT_EQ(grid->numberOfColumns(), 2);
    const auto first = grid->frameForItemAtIndex(0), third = grid->frameForItemAtIndex(2);
    // On the 320-point window, two 120-point cells with 25 points at each edge leave a 30-point
    // gutter (25 + 120 + 30 + 120 + 25 = 320). Rows are 120 + 30 = 150 points apart.
    EXPECT_EQ(first.size, (graphics::Size{120, 120}));
    EXPECT_EQ(first.minX(), 25);
    EXPECT_EQ(third.minX(), first.minX()) << "the oldest is alone on the second row, left";
    EXPECT_EQ(third.minY(), first.minY() + 150);
    EXPECT_EQ(cellAt(0)->thumbImagePath(), "p2.jpg");
    ASSERT_TRUE(cellAt(0)->thumbImageView()->image());
    EXPECT_EQ(cellAt(0)->thumbImageView()->image()->pixelWidth(), 240) << "66 x 48 fitted to 240 pixels";

    // Forty photos: scrolling to the end reuses the cells that went out of view.
    writePhotos(40);
    // The call above rewrote p0 to p2 and added p3 to p39; reloadData reads the folder again.
    album_->reloadData();
    driver_->pump();
    waitForThumbnails();
    // Holds the address of every cell object seen while scrolling. With reuse, this set stays
    // close to the number of cells one screen shows.
    std::set<const void*> made;
    const auto collect = [&] {
        for (int i : grid->indexesOfVisibleItems()) made.insert(grid->cellForItemAtIndex(i).get());
    };
    collect();
    const size_t onScreen = made.size();
    // Steps one row of 150 points at a time through the whole content height, collecting the
    // visible cells at each stop.
    for (float y = 0; y < grid->contentSize().height; y += 150) {
        grid->setContentOffset({0, y});
        driver_->pump();
        collect();
    }
    waitForThumbnails();
    // Allows up to four cells more than the first screenful.
    EXPECT_LE(made.size(), onScreen + 4) << "cells are reused, not made for every photo";
    const int last = grid->numberOfItems() - 1;
    ASSERT_TRUE(cellAt(last));
    // The last item is the oldest photo, p0.jpg.
    EXPECT_EQ(cellAt(last)->thumbImagePath(), "p0.jpg");
}

TEST_F(AlbumViewControllerTest, SelectionModeCountsSelectsAndDeselects) {
    writePhotos(3);
    open();
    ASSERT_TRUE(driver_->tap("Edit"));
    driver_->pump();
    EXPECT_TRUE(album_->selectionMode());
    EXPECT_TRUE(driver_->isVisible("selectionModeBar"));

    struct Step {
        int tap;
        const char* title;
        const char* first;
        bool one, some;
    };
    // Each step taps an item, where -1 taps nothing, then gives the bar title, the first bar
    // button, and whether share and open-in (exactly one selected) and save and delete (at least
    // one selected) are enabled. The last step taps item 1 again, which deselects p1 and leaves p2
    // and p0.
    const Step steps[] = {{-1, "Select Photos", "Select All", false, false},
                          {0, "1 Photo", "Select All", true, true},
                          {1, "2 Photos", "Select All", false, true},
                          {2, "3 Photos", "Deselect", false, true},
                          {1, "2 Photos", "Select All", false, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.title);
        if (s.tap >= 0) tapItem(s.tap);
        EXPECT_TRUE(driver_->isVisible(s.title));
        EXPECT_TRUE(driver_->isVisible(s.first));
        EXPECT_EQ(enabled("selectionModeBarShareItem"), s.one);
        EXPECT_EQ(enabled("selectionModeBarOpenInItem"), s.one);
        EXPECT_EQ(enabled("selectionModeBarSaveItem"), s.some);
        EXPECT_EQ(enabled("selectionModeBarDeleteItem"), s.some);
    }
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"p2.jpg", "p0.jpg"}));
    EXPECT_TRUE(cellAt(0)->isSelectedCell());
    EXPECT_FALSE(cellAt(1)->isSelectedCell());

    // Select All and then Done. Leaving selection mode clears the selection, so Edit starts again
    // with nothing selected.
    ASSERT_TRUE(driver_->tap("Select All"));
    driver_->pump();
    EXPECT_EQ(album_->selectedItems().size(), 3u);
    ASSERT_TRUE(driver_->tap("Done"));
    driver_->pump();
    EXPECT_FALSE(album_->selectionMode());
    EXPECT_TRUE(album_->selectedItems().empty());
    EXPECT_FALSE(driver_->isVisible("selectionModeBar"));
    EXPECT_FALSE(cellAt(0)->isSelectedCell());
    ASSERT_TRUE(driver_->tap("Edit"));
    driver_->pump();
    EXPECT_TRUE(driver_->isVisible("Select Photos"));
}

// A damaged photo shows a placeholder, fails its copy with the "Error" alert, and the batch goes on.
TEST_F(AlbumViewControllerTest, BatchSaveCopiesEachSelectedPhotoUnderTheRingAndReportsTheOneThatFails) {
    writePhotos(2);
    std::ofstream(documents() + "/damaged.jpg") << "not a photo";
    // damaged.jpg's time falls between p0's and p1's, so it lists second, as item 1.
    setModificationTime(documents() + "/damaged.jpg", 1'700'000'030);
    open();
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"p1.jpg", "damaged.jpg", "p0.jpg"}));
    ASSERT_TRUE(cellAt(0) && cellAt(1)) << driver_->describe();
    EXPECT_FALSE(cellAt(1)->placeholderView()->isHidden());
    EXPECT_TRUE(cellAt(0)->placeholderView()->isHidden());

    // A shot's own photo-library copy is still running and must stay counted throughout.
    Setting::sharedInstance()->setIsSaving(true);
    driver_->tap("Edit");
    driver_->pump();
    driver_->tap("Select All");
    driver_->pump();
    ASSERT_TRUE(driver_->tap("selectionModeBarSaveItem"));
    confirm("Save to Camera Roll");
    ASSERT_TRUE(album_->hud());
    // The batch shows the determinate ring that the test's name refers to, labelled Saving...
    EXPECT_EQ(album_->hud()->mode(), ui::ProgressHudMode::AnnularDeterminate);
    EXPECT_EQ(album_->hud()->labelText(), "Saving...");
    finishOverlay();

    // Two of the three files were copied; the damaged one gave the single alert checked below.
    EXPECT_EQ(libraryCount(), 2u);
    driver_->pump();
    EXPECT_EQ(menus_->alerts, (std::vector<std::string>{"Error: The photo cannot be read."}));
    // The batch leaves both the selection and selection mode as they were.
    EXPECT_EQ(album_->selectedItems().size(), 3u);
    EXPECT_TRUE(album_->selectionMode());
    // Still saving because of the hold set before the batch. The batch's own end did not clear a
    // save it did not start.
    EXPECT_TRUE(Setting::sharedInstance()->isSaving());
    Setting::sharedInstance()->setIsSaving(false);
    EXPECT_FALSE(Setting::sharedInstance()->isSaving());
}

// Back in the foreground the overlay goes while the copies still run, and the user may change the
// selection: the batch copies what was selected when it was confirmed.
TEST_F(AlbumViewControllerTest, BatchSaveWorksOnTheSelectionItWasGiven) {
    writePhotos(3);
    open();
    driver_->tap("Edit");
    driver_->pump();
    driver_->tap("Select All");
    driver_->pump();
    driver_->tap("selectionModeBarSaveItem");
    confirm("Save to Camera Roll");
    // The first copy waits for the main thread to take the photo library's answer.
    ASSERT_TRUE(pumpMainQueueUntil([&] { return album_->hud()->progress() > 0; }));
    // The foreground notification plus one second on the clock dismisses the overlay while the
    // copies run on.
    foundation::NotificationCenter::defaultCenter().post(ui::kApplicationWillEnterForegroundNotification);
    advanceClock(1);
    EXPECT_FALSE(album_->hud());
    ASSERT_TRUE(driver_->tap("Done"));
    driver_->pump();
    EXPECT_TRUE(album_->selectedItems().empty());
    // Waits for all three copies and for the saving flag to clear, with the selection already
    // emptied by Done.
    ASSERT_TRUE(
        pumpMainQueueUntil([&] { return libraryCount() == 3 && !Setting::sharedInstance()->isSaving(); }));
}

// p3 and p1 are selected and deleted. A photo another program removed meanwhile counts as deleted; the
// photos that stay are reported in one alert, however many there are.
TEST_F(AlbumViewControllerTest, BatchDeleteRemovesFilesAndCacheEntriesAndKeepsWhatFailed) {
    // Each case starts from five fresh photos with preview cache entries for p3 and p1. It selects
    // p3 (item 1) and p1 (item 3), runs meanwhile, and deletes. It then states the listing, what
    // stays selected, the bar title and the alerts.
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        std::vector<std::string> listed;
        std::vector<std::string> selected;
        const char* title;
        std::vector<std::string> alerts;
    };
    // Replaces a photo with a folder of the same name that has something inside, so removing that
    // path as a single entry fails.
    const auto folderInPlaceOf = [&](const char* name) {
        fs::remove(documents() + "/" + name);
        fs::create_directories(documents() + "/" + name + "/inside");
    };
    const Case cases[] = {
        {"two of five", [] {}, {"p4.jpg", "p2.jpg", "p0.jpg"}, {}, "Select Photos", {}},
        {"one of them already gone",
         [&] { fs::remove(documents() + "/p1.jpg"); },
         {"p4.jpg", "p2.jpg", "p0.jpg"},
         {},
         "Select Photos",
         {}},
        {"one cannot be removed",
         [&] { folderInPlaceOf("p1.jpg"); },
         {"p4.jpg", "p2.jpg", "p1.jpg", "p0.jpg"},
         {"p1.jpg"},
         "1 Photo",
         {"Error: The photo \u201cp1.jpg\u201d could not be deleted. A folder has taken the photo\u2019s "
          "name."}},
        {"neither can be removed",
         [&] {
             folderInPlaceOf("p3.jpg");
             folderInPlaceOf("p1.jpg");
         },
         {"p4.jpg", "p3.jpg", "p2.jpg", "p1.jpg", "p0.jpg"},
         {"p3.jpg", "p1.jpg"},
         "2 Photos",
         {"Error: 2 photos could not be deleted. A folder has taken the photo\u2019s name."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menus_->alerts.clear();
        // Documents is rebuilt so every case begins with the same five files.
        fs::remove_all(documents());
        fs::create_directories(documents());
        writePhotos(5);
        auto cache = CacheManager::defaultManager();
        // The delete must take away both the preview entry written here and the thumbnail entry
        // checked below.
        for (const char* name : {"p3.jpg", "p1.jpg"})
            cache->cacheImage(*makePhoto(4, 4), name, kPreviewCacheSubpath);
        open();
        ASSERT_TRUE(fs::exists(caches() + "/_thumb/p3.jpg"));
        driver_->tap("Edit");
        driver_->pump();
        tapItem(1);  // p3
        tapItem(3);  // p1
        // Runs after the selection is made and before delete is touched, so the change happens
        // behind the album's back.
        c.meanwhile();
        ASSERT_TRUE(driver_->tap("selectionModeBarDeleteItem"));
        confirm("Delete");
        ASSERT_TRUE(album_->hud());
        EXPECT_EQ(album_->hud()->labelText(), "Deleting...");
        finishOverlay();
        driver_->pump();

        // is_regular_file is used because in the folder cases a folder of that name stays.
        EXPECT_FALSE(fs::is_regular_file(documents() + "/p3.jpg"));
        EXPECT_FALSE(fs::exists(caches() + "/_thumb/p3.jpg"));
        EXPECT_FALSE(fs::exists(caches() + "/_preview/p3.jpg"));
        EXPECT_EQ(listedNames(), c.listed);
        EXPECT_EQ(selectedNames(), c.selected);
        EXPECT_EQ(album_->gridView()->numberOfItems(), int(c.listed.size()));
        EXPECT_TRUE(album_->selectionMode());
        EXPECT_TRUE(driver_->isVisible(c.title));
        EXPECT_EQ(menus_->alerts, c.alerts);
        // Detaching and dropping the controller lets the next case open a fresh one. After the
        // last case album_ is null, so TearDown skips its overlay wait.
        window_->setRootViewController(nullptr);
        album_.reset();
    }
}

// With every photo deleted there is nothing left to select: the screen leaves selection mode rather
// than offer "Deselect" for nothing.
TEST_F(AlbumViewControllerTest, DeletingEveryPhotoLeavesSelectionMode) {
    writePhotos(2);
    open();
    driver_->tap("Edit");
    driver_->pump();
    driver_->tap("Select All");
    driver_->pump();
    ASSERT_TRUE(driver_->isVisible("Deselect"));
    ASSERT_TRUE(driver_->tap("selectionModeBarDeleteItem"));
    confirm("Delete");
    finishOverlay();
    driver_->pump();
    EXPECT_TRUE(listedNames().empty());
    // With the listing empty, selection mode ends by itself and the normal toolbar returns.
    EXPECT_FALSE(album_->selectionMode());
    EXPECT_TRUE(album_->selectedItems().empty());
    EXPECT_FALSE(driver_->isVisible("Deselect"));
    EXPECT_TRUE(driver_->isVisible("Edit"));
    EXPECT_TRUE(driver_->isVisible("Album"));
    EXPECT_FALSE(driver_->isVisible("selectionModeBar"));
    EXPECT_TRUE(driver_->isVisible("emptyPhotoView"));
}

TEST_F(AlbumViewControllerTest, BatchDeleteKeepsWhatTheUserSelectedWhileItRan) {
    writePhotos(3);
    // Its first file removal blocks until release(), so the test can change the selection while
    // the delete is under way.
    auto album = PausingAlbumViewController::create();
    open(album);
    driver_->tap("Edit");
    driver_->pump();
    // Selects p2, the newest photo, at item 0.
    tapItem(0);
    driver_->tap("selectionModeBarDeleteItem");
    confirm("Delete");
    // Returns once the delete has reached its first removal.
    album->waitUntilPaused();
    // The foreground notification and one second on the clock dismiss the overlay, so the grid can
    // be tapped while the removal still waits.
    foundation::NotificationCenter::defaultCenter().post(ui::kApplicationWillEnterForegroundNotification);
    advanceClock(1);
    // Item 2 is still p0, because p2 has not been removed yet.
    tapItem(2);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"p2.jpg", "p0.jpg"}));
    // Once released, p2 goes. The selection keeps only p0, which is now item 1 of two.
    album->release();
    ASSERT_TRUE(pumpMainQueueUntil([&] { return listedNames().size() == 2; }));
    driver_->pump();
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"p0.jpg"}));
    EXPECT_TRUE(cellAt(1)->isSelectedCell());
    EXPECT_TRUE(driver_->isVisible("1 Photo"));
}

TEST_F(AlbumViewControllerTest, AnEmptyPhotoShowsThePlaceholderAndCanBeDeleted) {
    writePhotos(1);
    // A zero-byte file that is older than p0, so it lists second, as item 1.
    std::ofstream(documents() + "/empty.jpg").close();
    setModificationTime(documents() + "/empty.jpg", 1'600'000'000);
    open();
    ASSERT_TRUE(cellAt(1));
    EXPECT_FALSE(cellAt(1)->placeholderView()->isHidden());
    EXPECT_EQ(cellAt(1)->thumbImageView()->image(), nullptr);
    driver_->tap("Edit");
    driver_->pump();
    tapItem(1);
    driver_->tap("selectionModeBarDeleteItem");
    confirm("Delete");
    finishOverlay();
    driver_->pump();
    EXPECT_FALSE(fs::exists(documents() + "/empty.jpg"));
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"p0.jpg"}));
}

// The one selected photo is decoded off the main thread under the overlay before it is shared; a photo that
// cannot be read is said so.
TEST_F(AlbumViewControllerTest, SharingAndOpenInNeedExactlyOneSelectedPhoto) {
    writePhotos(2);
    std::ofstream(documents() + "/damaged.jpg") << "not a photo";
    // Older than both photos, so damaged.jpg is item 2 after p1 and p0.
    setModificationTime(documents() + "/damaged.jpg", 1'600'000'000);
    holdDecodes();
    open();
    driver_->tap("Edit");
    driver_->pump();
    tapItem(0);
    // With p1 alone selected, sharing first puts up the overlay and queues one decode on the held
    // queue.
    album_->selectionModeBarShareTouched();
    driver_->pump();
    EXPECT_TRUE(menus_->menus.empty()) << "the photo is still being decoded";
    ASSERT_TRUE(album_->hud());
    EXPECT_EQ(decodes_->pending(), 1u);
    runDecodes();
    ASSERT_EQ(menus_->menus.size(), 1u) << "the sharing kit's sheet, as there is no system share sheet";
    advanceClock(1);
    EXPECT_FALSE(album_->hud());
    // Adds p0. With two selected, sharing shows no overlay, queues no decode and puts up no menu.
    tapItem(1);
    album_->selectionModeBarShareTouched();
    driver_->pump();
    EXPECT_FALSE(album_->hud());
    EXPECT_EQ(decodes_->pending(), 0u);
    EXPECT_EQ(menus_->menus.size(), 1u);

    // A plain bar item to anchor the open-in menu. With two photos selected, the touch makes no
    // controller and raises no alert.
    auto item = ui::BarButtonItem::create();
    album_->selectionModeBarOpenInTouched(*item);
    EXPECT_FALSE(album_->interactionController());
    EXPECT_TRUE(menus_->alerts.empty());
    // With one photo: no application here takes a JPEG, so every touch says so and keeps no menu.
    tapItem(1);
    // Tapping item 1 above deselected p0, leaving p1 alone; each of the two touches gives its own
    // alert.
    for (int touch = 0; touch < 2; ++touch) {
        album_->selectionModeBarOpenInTouched(*item);
        EXPECT_FALSE(album_->interactionController());
    }
    EXPECT_EQ(menus_->alerts, std::vector<std::string>(2, "Open In: No application can open this photo."));
    // Open-in touches from the selection bar are not logged as viewer events.
    for (const auto& line : loggedEvents()) EXPECT_EQ(line.find("QuickView"), std::string::npos) << line;

    menus_->alerts.clear();
    // Taps p1 off and damaged.jpg, at item 2, on.
    tapItem(0);
    tapItem(2);
    ASSERT_EQ(selectedNames(), (std::vector<std::string>{"damaged.jpg"}));
    album_->selectionModeBarShareTouched();
    runDecodes();
    advanceClock(1);
    // The menu count stays at one: a photo that cannot be decoded gets the error alert and no
    // sheet.
    EXPECT_EQ(menus_->menus.size(), 1u);
    EXPECT_EQ(menus_->alerts, (std::vector<std::string>{"Error: The photo cannot be read."}));
}

// The viewer lies hidden over the grid: a tap on a photo opens it growing out of that thumbnail (which
// stands in while the photo is decoded), it follows the window's size and turns, and a tap on its bare
// background closes it again while the album stays.
TEST_F(AlbumViewControllerTest, TappingAPhotoOpensTheViewerAndTheBackgroundClosesIt) {
    writePhotos(3);
    // p1 is rewritten at 800 x 600 with the same time it had, so it stays item 1 but decodes to a
    // large photo.
    writeJpeg(documents() + "/p1.jpg", 800, 600);
    setModificationTime(documents() + "/p1.jpg", 1'700'000'060);
    holdDecodes();
    open();
    const auto viewer = album_->quickView();
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isHidden());
    EXPECT_TRUE(viewer->justFlipSizeOnShow());
    EXPECT_EQ(viewer->delegate(), album_);

    tapItem(1);
    // One second lets the viewer appear; the held decode has not run yet.
    driver_->advance(1);
    EXPECT_FALSE(viewer->isHidden());
    EXPECT_EQ(viewer->imageFullPath(), documents() + "/p1.jpg");
    EXPECT_EQ(viewer->fromView(), cellAt(1)->thumbImageView());
    EXPECT_TRUE(driver_->isVisible("shareButton"));

    const auto thumbnail = cellAt(1)->thumbImageView();
    const auto from = thumbnail->frameInWindow();
    const auto photo = viewer->imageView();
    // Until the decode runs, the viewer shows the thumbnail's image exactly over the thumbnail.
    EXPECT_EQ(photo->image(), thumbnail->image()) << "the thumbnail stands in";
    expectNear(shownInWindow(*photo), from);
    EXPECT_TRUE(viewer->activityIndicatorView()->isAnimating());

    runDecodes();
    ASSERT_TRUE(photo->image());
    EXPECT_EQ(photo->image()->size(), (graphics::Size{800, 600}));
    // Right after the decode, the full photo still sits at the thumbnail's frame, where the grow
    // animation starts.
    expectNear(shownInWindow(*photo), from);
    driver_->advance(AlbumQuickView::kAnimationDuration / 2);
    const auto midway = shownInWindow(*photo);
    EXPECT_GT(midway.size.width, from.size.width + 20) << "growing";
    EXPECT_LT(midway.size.width, 300 - 20) << "growing";
    // The fit scale is min(300 / 800, 508 / 600) = 0.375, which gives 300 x 225 centred on y 264,
    // so the top is 264 - 112.5.
    driver_->advance(1);
    // Fitted into 300 x 508 inside the insets, centred there.
    expectNear(shownInWindow(*photo), graphics::Rect::make(10, 264 - 112.5f, 300, 225));

    // The window changes size: the photo is fitted and centred at the new one (748 x 964 inside the insets).
    window_->setFrame(graphics::Rect::make(0, 0, 768, 1024));
    // The fit scale is min(748 / 800, 964 / 600) = 0.935, which gives 748 x 561 centred on y 492.
    driver_->pump();
    expectNear(shownInWindow(*photo), graphics::Rect::make(10, 492 - 280.5f, 748, 561));
    // Back at the phone size, the first fit returns.
    window_->setFrame(graphics::Rect::make(0, 0, 320, 568));
    driver_->pump();
    expectNear(shownInWindow(*photo), graphics::Rect::make(10, 264 - 112.5f, 300, 225));

    // Turning the device lays the open viewer out again: a zoomed photo returns to its fitted size.
    const auto scroll = viewer->scrollView();
    const float fitted = scroll->zoomScale();
    // The pinch must zoom more than 10 % past the fitted scale, so the reset below can be seen.
    driver_->pinch({160, 284}, 60, 3);
    driver_->advance(1);
    ASSERT_GT(scroll->zoomScale(), fitted * 1.1f);
    // The rotation callback is called directly; it lays out the open viewer again and brings the
    // zoom back to the fitted scale.
    album_->didRotateFromInterfaceOrientation(ui::InterfaceOrientation::Portrait);
    EXPECT_NEAR(scroll->zoomScale(), fitted, 1e-4);
    EXPECT_FALSE(viewer->isHidden());

    // (160, 100) lies on the viewer's bare background, above the photo's top at 151.5.
    driver_->tapAt({160, 100});
    driver_->advance(AlbumQuickView::kAnimationDuration / 2);
    const auto shrinking = shownInWindow(*photo);
    EXPECT_LT(shrinking.size.width, 300 - 20) << "shrinking";
    EXPECT_GT(shrinking.size.width, from.size.width + 20) << "shrinking";
    driver_->advance(1);
    EXPECT_TRUE(viewer->isHidden());
    expectNear(photo->frameInWindow(), from);  // shrunk back into its thumbnail
    EXPECT_EQ(viewer->delegate(), album_) << "the album stays and opens the viewer again";
    EXPECT_FALSE(driver_->isVisible("shareButton"));
    // The same viewer opens again for another item; item 0 is p2.
    tapItem(0);
    driver_->advance(1);
    EXPECT_EQ(viewer->imageFullPath(), documents() + "/p2.jpg");
}

// Each button of the viewer's toolbar reaches its service, and a deleted photo leaves the grid.
TEST_F(AlbumViewControllerTest, ViewerActionsReachTheirServices) {
    writePhotos(3);
    open();
    const auto viewer = album_->quickView();
    tapItem(1);
    driver_->advance(1);
    // No decodes are held in this test, so the photo loads on its own and the test only waits for
    // it.
    ASSERT_TRUE(pumpMainQueueUntil([&] { return viewer->image() != nullptr; }));

    ASSERT_TRUE(driver_->tap("shareButton"));
    driver_->advance(1);
    EXPECT_EQ(menus_->menus.size(), 1u) << "the sharing kit's sheet, as there is no system share sheet";

    // No application here takes a JPEG: each touch says so, no menu stays open, and the next touch
    // tries again.
    for (int touch = 0; touch < 2; ++touch) {
        // Each touch raises the no-application alert and leaves no interaction controller, and the
        // next touch tries again.
        ASSERT_TRUE(driver_->tap("openInButton"));
        driver_->advance(1);
        EXPECT_FALSE(album_->interactionController());
    }
    EXPECT_EQ(menus_->alerts, std::vector<std::string>(2, "Open In: No application can open this photo."));

    ASSERT_TRUE(driver_->tap("saveButton"));
    confirm("Save to Camera Roll");
    ASSERT_TRUE(album_->hud());
    // A single photo's save shows an indeterminate overlay, where the batch showed a ring.
    EXPECT_EQ(album_->hud()->mode(), ui::ProgressHudMode::Indeterminate);
    EXPECT_EQ(album_->hud()->labelText(), "Saving...");
    finishOverlay();
    EXPECT_EQ(libraryCount(), 1u);
    EXPECT_FALSE(Setting::sharedInstance()->isSaving());
    EXPECT_FALSE(viewer->isHidden()) << "saving leaves the photo shown";

    ASSERT_TRUE(driver_->tap("deleteButton"));
    // Cancel leaves the file in place, yet the delete touch is still logged, as the event list
    // below shows.
    confirm("Cancel");
    EXPECT_TRUE(fs::exists(documents() + "/p1.jpg"));
    ASSERT_TRUE(driver_->tap("deleteButton"));
    confirm("Delete");
    finishOverlay();
    driver_->advance(1);
    EXPECT_FALSE(fs::exists(documents() + "/p1.jpg"));
    EXPECT_FALSE(fs::exists(caches() + "/_thumb/p1.jpg"));
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"p2.jpg", "p0.jpg"})) << "read again";
    EXPECT_EQ(album_->gridView()->numberOfItems(), 2);
    // The viewer closed because its photo was deleted, while the album stays as the root.
    EXPECT_TRUE(viewer->isHidden()) << "the photo went down the trash";
    EXPECT_EQ(window_->rootViewController(), album_) << "the album stays";

    // Collects only the four viewer event names, matched with their surrounding quotes, in log
    // order. Open In and Delete each appear twice because every touch is logged, the cancelled
    // delete included.
    std::vector<std::string> names;
    for (const auto& line : loggedEvents())
        for (const char* event :
             {"QuickView Share", "QuickView Open In", "QuickView Save", "QuickView Delete"})
            if (line.find(std::string("\"") + event + "\"") != std::string::npos) names.push_back(event);
    EXPECT_EQ(names, (std::vector<std::string>{"QuickView Share", "QuickView Open In", "QuickView Open In",
                                               "QuickView Save", "QuickView Delete", "QuickView Delete"}));
}

// Another program removed the shown photo: deleting it still takes it off the grid and closes the
// viewer, with no alert about a file that is not there.
TEST_F(AlbumViewControllerTest, DeletingAShownPhotoThatIsAlreadyGoneClosesTheViewerQuietly) {
    writePhotos(2);
    open();
    // Item 0 is p1, the newer photo.
    tapItem(0);
    driver_->advance(1);
    // The file goes after the viewer has opened it, so the delete finds nothing to remove.
    fs::remove(documents() + "/p1.jpg");
    ASSERT_TRUE(driver_->tap("deleteButton"));
    confirm("Delete");
    finishOverlay();
    driver_->advance(1);
    EXPECT_TRUE(album_->quickView()->isHidden());
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"p0.jpg"}));
    EXPECT_TRUE(menus_->alerts.empty());
}

// On a desktop the other application opens beside this one, which never leaves the foreground: the
// hand-off overlay goes when the sending ends, or when the application comes back all the same.
// Through the real menu: the photo-sharing stand-in gets the overlay while the photo is handed over,
// the viewer registered for the same type gets none; the overlay goes once the sending has ended.
TEST_F(AlbumViewControllerTest, HandOffOverlayGoesWhenTheSendingEnds) {
    const auto& desktop = album::testing::StandInApplications::instance();
    // With the presenter cleared, the open-in menu is shown in the window itself, where
    // driver_->tap finds the application names.
    services::DialogPresenter::setCurrent(nullptr);
    writePhotos(1);
    open();
    tapItem(0);
    driver_->advance(1);
    const auto viewer = album_->quickView();
    for (const char* application : {"Example Viewer", "Example Gram"}) {
        SCOPED_TRACE(application);
        const bool photoSharing = std::string(application) == "Example Gram";
        // The launch record is removed first, so its reappearance shows this launch.
        fs::remove(desktop.launchRecord);
        album_->albumQuickViewOpenInstagramButtonTouched(*viewer, nullptr);
        driver_->advance(1);
        ASSERT_TRUE(album_->interactionController());
        ASSERT_TRUE(driver_->tap(application)) << driver_->describe();
        EXPECT_EQ(bool(album_->hud()), photoSharing);
        if (album_->hud()) {
            EXPECT_EQ(album_->hud()->mode(), ui::ProgressHudMode::Indeterminate);
        }
        EXPECT_FALSE(album_->interactionController()) << "the closed menu let go of its controller";
        ASSERT_TRUE(pumpMainQueueUntil([&] { return fs::exists(desktop.launchRecord); }));
        std::ifstream record(desktop.launchRecord);
        std::string launchedOn;
        std::getline(record, launchedOn);
        EXPECT_EQ(launchedOn, documents() + "/p0.jpg");
        // One second later the overlay is gone in both cases.
        advanceClock(1);
        EXPECT_FALSE(album_->hud());
    }
}

TEST_F(AlbumViewControllerTest, TurnsWithThePhoneButNotUpsideDownAndClosesWithTheCameraButton) {
    writePhotos(1);
    auto root = ui::ViewController::create();
    window_->setRootViewController(root);
    album_ = AlbumViewController::create();
    // The album is presented over a plain root controller, so the close item has a presentation to
    // end.
    root->presentViewController(album_, false);
    ASSERT_TRUE(pumpMainQueueUntil([&] { return album_->fileList() && !album_->isReloadingData(); }));
    driver_->pump();
    using O = ui::InterfaceOrientation;
    // Every orientation but upside down is accepted; the mask says the same.
    for (O o : {O::Portrait, O::LandscapeLeft, O::LandscapeRight})
        EXPECT_TRUE(album_->shouldAutorotateToInterfaceOrientation(o)) << int(o);
    EXPECT_FALSE(album_->shouldAutorotateToInterfaceOrientation(O::PortraitUpsideDown));
    EXPECT_EQ(album_->supportedInterfaceOrientations(),
              uint32_t(ui::InterfaceOrientationMaskAllButUpsideDown));
    EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(), ui::StatusBarStyle::BlackOpaque);

    // The close item ends the presentation, and one second on the clock lets the dismissal finish.
    ASSERT_TRUE(driver_->tap("closeItem"));
    advanceClock(1);
    EXPECT_FALSE(root->presentedViewController());
}

}  // namespace
