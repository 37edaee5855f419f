#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "AlbumTestSupport.h"
#include "album/AlbumCellLoadOperation.h"
#include "album/AlbumManager.h"
#include "album/AlbumViewCell.h"
#include "album/CacheManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/ui/core/ImageNamed.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/TestDriver.h"

namespace fs = std::filesystem;

namespace {

class ThumbnailLoadingTest : public album::testing::AlbumTest {
protected:
    void SetUp() override {
        AlbumTest::SetUp();
        AlbumCellLoadOperation::setResizeBounds({120, 120});
    }
    void TearDown() override {
        AlbumViewCell::operationQueue()->waitUntilAllOperationsAreFinished();
        foundation::testing::pumpMainQueue();
        AlbumTest::TearDown();
    }
    // Sets the path and waits until every load has run and handed over what it had.
    void showAndWait(const std::shared_ptr<AlbumViewCell>& cell, const std::string& name) {
        cell->setThumbImagePath(name);
        waitForLoads();
    }
    void waitForLoads() {
        AlbumViewCell::operationQueue()->waitUntilAllOperationsAreFinished();
        foundation::testing::pumpMainQueue();
    }
    static graphics::Size pixelSize(const graphics::ImagePtr& image) {
        return image ? graphics::Size{float(image->pixelWidth()), float(image->pixelHeight())}
                     : graphics::Size{};
    }
};

TEST_F(ThumbnailLoadingTest, ThumbnailFitsTheBoxAtTheScreenScale) {
    writeJpeg(documents() + "/portrait.jpg", 2448, 3264);
    struct Case {
        float scale;
        graphics::Size expected;
    };
    for (const Case& c : {Case{2, {180, 240}}, Case{1, {90, 120}}}) {
        SCOPED_TRACE(c.scale);
        setScreenScale(c.scale);
        CacheManager::defaultManager()->removeCacheSubpath(kThumbCacheSubpath);
        auto cell = AlbumViewCell::create(graphics::Rect::make(0, 0, 120, 120));
        showAndWait(cell, "portrait.jpg");
        const auto image = cell->thumbImageView()->image();
        EXPECT_EQ(pixelSize(image), c.expected);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->scale(), 1);
    }
    // The cached file is named after the photo and decodes to the same size.
    const auto cached = CacheManager::defaultManager()->cachedImageForKey("portrait.jpg", kThumbCacheSubpath);
    EXPECT_EQ(pixelSize(cached), (graphics::Size{90, 120}));
}

TEST_F(ThumbnailLoadingTest, SecondDisplayReadsTheCacheAndNeverTheAlbumFile) {
    writeJpeg(documents() + "/photo.jpg", 400, 300);
    auto cell = AlbumViewCell::create(graphics::Rect::make(0, 0, 120, 120));
    showAndWait(cell, "photo.jpg");
    ASSERT_TRUE(fs::exists(caches() + "/_thumb/photo.jpg"));

    // With the album file gone, only the cache can answer.
    fs::remove(documents() + "/photo.jpg");
    auto other = AlbumViewCell::create(graphics::Rect::make(0, 0, 120, 120));
    showAndWait(other, "photo.jpg");
    EXPECT_EQ(pixelSize(other->thumbImageView()->image()), (graphics::Size{240, 180}));
    EXPECT_EQ(other->loadOperation(), nullptr) << "the finished load detached from its cell";
}

TEST_F(ThumbnailLoadingTest, MissingPhotoEmptiesTheThumbnailAndCachesNothing) {
    writeJpeg(documents() + "/photo.jpg", 40, 30);
    auto cell = AlbumViewCell::create(graphics::Rect::make(0, 0, 120, 120));
    showAndWait(cell, "photo.jpg");
    ASSERT_TRUE(cell->thumbImageView()->image());
    showAndWait(cell, "gone.jpg");
    EXPECT_EQ(cell->thumbImageView()->image(), nullptr);
    EXPECT_FALSE(fs::exists(caches() + "/_thumb/gone.jpg"));
}

// A damaged photo costs one decode, not one per showing: its failure is remembered by the file's size and
// time. The test swaps in a good picture of the same size and time, which only a fresh decode would show.
TEST_F(ThumbnailLoadingTest, AFailedThumbnailIsRememberedUntilThePhotoChanges) {
    const std::string path = documents() + "/damaged.jpg";
    auto good = graphics::JpegCodec::encode(*makePhoto(400, 300), 0.9f);
    auto damaged = good;
    damaged[0] = 'X';  // no longer a picture of any kind, at the very same size
    const auto write = [&](const std::vector<uint8_t>& bytes, long seconds) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        setModificationTime(path, seconds);
    };
    auto cell = AlbumViewCell::create(graphics::Rect::make(0, 0, 120, 120));
    write(damaged, 1000);
    showAndWait(cell, "damaged.jpg");
    EXPECT_EQ(cell->thumbImageView()->image(), nullptr);

    write(good, 1000);
    showAndWait(cell, "damaged.jpg");
    EXPECT_EQ(cell->thumbImageView()->image(), nullptr) << "the same size and time: not decoded again";

    setModificationTime(path, 2000);
    showAndWait(cell, "damaged.jpg");
    EXPECT_EQ(pixelSize(cell->thumbImageView()->image()), (graphics::Size{240, 180}))
        << "changed: tried again";

    // A deleted photo's failure goes with it: a new file of its name, size and time is tried afresh.
    write(damaged, 3000);
    CacheManager::defaultManager()->removeCacheForKey("damaged.jpg", kThumbCacheSubpath);
    showAndWait(cell, "damaged.jpg");
    EXPECT_TRUE(AlbumManager::defaultManager()->deleteFile(path));
    write(good, 3000);
    showAndWait(cell, "damaged.jpg");
    EXPECT_EQ(pixelSize(cell->thumbImageView()->image()), (graphics::Size{240, 180}));
}

TEST_F(ThumbnailLoadingTest, PhotoDeletedWhileItsThumbnailLoadsLeavesNoThumbnailBehind) {
    // The album file is a pipe, so the load holds it open until this test has deleted the photo.
    const std::string path = documents() + "/photo.jpg";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    auto cell = AlbumViewCell::create(graphics::Rect::make(0, 0, 120, 120));
    cell->setThumbImagePath("photo.jpg");
    const int pipe = ::open(path.c_str(), O_WRONLY);  // returns once the load has opened the file
    ASSERT_GE(pipe, 0);
    const auto bytes = graphics::JpegCodec::encode(*makePhoto(400, 300), 0.9f);
    ASSERT_EQ(::write(pipe, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    EXPECT_TRUE(AlbumManager::defaultManager()->deleteFile(path));
    EXPECT_FALSE(fs::exists(path));
    ::close(pipe);  // the load now has the whole picture, of a photo that no longer exists
    waitForLoads();
    EXPECT_FALSE(fs::exists(caches() + "/_thumb/photo.jpg"));
}

TEST_F(ThumbnailLoadingTest, ReusedCellShowsTheSecondPhotoWhicheverLoadEndsFirst) {
    // One of the two is cached (fast), the other is decoded from its file (slow); both orders.
    writeJpeg(documents() + "/wide.jpg", 1600, 800);
    writeJpeg(documents() + "/tall.jpg", 800, 1600);
    for (bool secondIsCached : {true, false}) {
        SCOPED_TRACE(secondIsCached);
        auto cache = CacheManager::defaultManager();
        cache->removeCacheSubpath(kThumbCacheSubpath);
        cache->cacheImage(*makePhoto(secondIsCached ? 120 : 240, secondIsCached ? 240 : 120),
                          secondIsCached ? "tall.jpg" : "wide.jpg", kThumbCacheSubpath);
        auto cell = AlbumViewCell::create(graphics::Rect::make(0, 0, 120, 120));
        waitForLoads();
        cell->setThumbImagePath("wide.jpg");
        cell->setThumbImagePath("tall.jpg");
        waitForLoads();
        EXPECT_EQ(pixelSize(cell->thumbImageView()->image()), (graphics::Size{120, 240}));
        EXPECT_EQ(cell->thumbImagePath(), "tall.jpg");
    }
}

TEST_F(ThumbnailLoadingTest, HandOverHappensOnlyOnTheMainThreadForTheCurrentPath) {
    writeJpeg(documents() + "/a.jpg", 200, 100);
    auto cell = AlbumViewCell::create(graphics::Rect::make(0, 0, 120, 120));
    waitForLoads();
    cell->setThumbImagePath("a.jpg");
    AlbumViewCell::operationQueue()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(cell->thumbImageView()->image(), nullptr) << "nothing reaches the view off the main thread";
    // Equal text is not the same path: the waiting hand-over is dropped and the new load delivers.
    cell->setThumbImagePath("a.jpg");
    AlbumViewCell::operationQueue()->waitUntilAllOperationsAreFinished();
    foundation::testing::pumpMainQueue();
    EXPECT_TRUE(cell->thumbImageView()->image());
}

TEST_F(ThumbnailLoadingTest, NoMoreThanFourLoadsRunAtOnce) {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0, maximum = 0, released = 0;
    constexpr int kLoads = 9;
    auto queue = AlbumViewCell::operationQueue();
    for (int i = 0; i < kLoads; ++i) {
        queue->addOperation([&] {
            std::unique_lock lock(mutex);
            maximum = std::max(maximum, ++running);
            changed.notify_all();
            changed.wait(lock, [&] { return released > 0; });
            --released;
            --running;
            changed.notify_all();
        });
    }
    // Let them go one at a time; every step leaves the queue a chance to start too many.
    for (int i = 0; i < kLoads; ++i) {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20),
                                     [&] { return running == std::min(4, kLoads - i); }))
            << running << " running";
        EXPECT_LE(running, 4);
        ++released;
        changed.notify_all();
    }
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(maximum, 4);
}

TEST_F(ThumbnailLoadingTest, CacheRemovalAndEmptying) {
    auto cache = CacheManager::defaultManager();
    fs::remove_all(caches() + "/_preview");
    EXPECT_FALSE(cache->removeCacheForKey("nothing.jpg", kPreviewCacheSubpath));
    EXPECT_TRUE(fs::is_directory(caches() + "/_preview")) << "the subfolder is made on demand";

    for (const char* key : {"a.jpg", "b.jpg", "c.jpg"})
        cache->cacheImage(*makePhoto(4, 4), key, kPreviewCacheSubpath);
    cache->cacheImage(*makePhoto(4, 4), "a.jpg", kThumbCacheSubpath);
    EXPECT_EQ(cache->removeCacheSubpath(kPreviewCacheSubpath), 3);
    EXPECT_TRUE(fs::is_empty(caches() + "/_preview"));
    EXPECT_TRUE(fs::exists(caches() + "/_thumb/a.jpg"));
    EXPECT_TRUE(cache->removeCacheForKey("a.jpg", kThumbCacheSubpath));
    EXPECT_EQ(cache->cachedImageForKey("a.jpg", kThumbCacheSubpath), nullptr);

    // A subfolder that cannot be made turns every operation into nothing.
    std::ofstream(caches() + "/_blocked") << "in the way of a folder";
    cache->cacheImage(*makePhoto(4, 4), "x.jpg", "_blocked/inner");
    EXPECT_EQ(cache->cachedImageForKey("x.jpg", "_blocked/inner"), nullptr);
    EXPECT_EQ(cache->removeCacheSubpath("_blocked/inner"), 0);
}

TEST_F(ThumbnailLoadingTest, CellLooks) {
    auto cell = AlbumViewCell::create(graphics::Rect::make(0, 0, 120, 120));
    const auto layer = cell->thumbImageView()->layer();
    EXPECT_EQ(layer->borderWidth(), 3);
    EXPECT_EQ(layer->borderColor(), graphics::Color::whiteColor());
    EXPECT_TRUE(cell->selectedView()->isHidden());

    cell->setSelectedCell(true);
    EXPECT_EQ(layer->borderColor(), graphics::Color::greenColor());
    EXPECT_FALSE(cell->selectedView()->isHidden());
    // The check mark is the resource's sharp variant on this scale-2 screen, 22 points square.
    const auto check = cell->selectedView()->image();
    ASSERT_TRUE(check);
    EXPECT_EQ(check, ui::imageNamed("check_green.png"));
    EXPECT_EQ(check->scale(), 2);
    EXPECT_EQ(check->size(), (graphics::Size{22, 22}));
    cell->setHighlighted(true);
    EXPECT_EQ(layer->shadowColor(), graphics::Color::redColor());
    EXPECT_EQ(layer->shadowOpacity(), 1);
    EXPECT_EQ(layer->shadowRadius(), 5);
    cell->setHighlighted(false);
    EXPECT_EQ(layer->shadowOpacity(), 0);
    cell->setSelectedCell(false);
    EXPECT_EQ(layer->borderColor(), graphics::Color::whiteColor());
    EXPECT_TRUE(cell->selectedView()->isHidden());

    // A wide thumbnail is fitted and centred in the cell.
    cell->setThumbImage(makePhoto(240, 120));
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->thumbImageView()->frame(), graphics::Rect::make(0, 30, 120, 60));
    // The check mark sits 7 points in from the thumbnail's bottom-right corner.
    EXPECT_EQ(cell->selectedView()->frame(), graphics::Rect::make(91, 31, 22, 22));
}

TEST_F(ThumbnailLoadingTest, TouchingACellLightsItsGlowUntilTheFingerLifts) {
    auto window = ui::Window::create(graphics::Rect::make(0, 0, 320, 480));
    window->makeKeyAndVisible();
    auto driver = ui::TestDriver::create(window);
    auto cell = AlbumViewCell::create(graphics::Rect::make(20, 20, 120, 120));
    window->addSubview(cell);
    const auto layer = cell->thumbImageView()->layer();

    driver->touchDown({80, 80});
    EXPECT_TRUE(cell->isHighlighted());
    EXPECT_EQ(layer->shadowColor(), graphics::Color::redColor());
    EXPECT_EQ(layer->shadowOpacity(), 1);
    driver->touchUp({80, 80});
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_EQ(layer->shadowOpacity(), 0);
}

}  // namespace
