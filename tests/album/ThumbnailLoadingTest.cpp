#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>

#include "AlbumTestSupport.h"
#include "album/AlbumCellLoadOperation.h"
#include "album/AlbumManager.h"
#include "album/AlbumViewCell.h"
#include "album/CacheManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/PngCodec.h"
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

// A panorama longer than can be drawn gets its thumbnail as any photo: a JPEG shrinks while it is
// decoded, and a PNG (a picture the user put in the folder) is shrunk to what can be drawn first.
TEST_F(ThumbnailLoadingTest, APanoramaLongerThanCanBeDrawnGetsItsThumbnail) {
    struct Case {
        const char* name;
        int width, height;
        graphics::Size expected;
    };
    const Case cases[] = {{"wide.jpg", 65500, 1500, {240, 6}}, {"png.jpg", 33000, 300, {240, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = documents() + "/" + c.name;
        if (std::string(c.name) == "png.jpg") {
            const auto bytes = graphics::PngCodec::encode(*makePhoto(c.width, c.height));
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        } else {
            writeJpeg(path, c.width, c.height);
        }
        foundation::ErrorPtr error;
        const auto thumbnail = AlbumCellLoadOperation::thumbnailOfFile(path, {240, 240}, &error);
        ASSERT_TRUE(thumbnail) << (error ? error->localizedDescription() : "");
        EXPECT_EQ(pixelSize(thumbnail), c.expected);
        // The left half red, the right half blue.
        const auto rgba = thumbnail->convertedTo(graphics::PixelFormat::RGBA);
        const int w = rgba->pixelWidth(), h = rgba->pixelHeight();
        const uint8_t* left = rgba->pixels() + size_t(h / 2) * rgba->bytesPerRow() + size_t(w / 4) * 4;
        const uint8_t* right = rgba->pixels() + size_t(h / 2) * rgba->bytesPerRow() + size_t(3 * w / 4) * 4;
        EXPECT_GT(left[0], 150);
        EXPECT_GT(right[2], 150);
    }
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
    // The photo is deleted as soon as the load has read it, while the load still decodes a picture large
    // enough to take a while: what it then has is the picture of a photo that no longer exists. (A deletion
    // that came only after the thumbnail was written would remove it too, so this never fails wrongly.)
    const std::string path = documents() + "/photo.jpg";
    writeJpeg(path, 6000, 4000);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_CLOSE_NOWRITE), 0);
    auto cell = AlbumViewCell::create(graphics::Rect::make(0, 0, 120, 120));
    cell->setThumbImagePath("photo.jpg");
    alignas(inotify_event) char event[sizeof(inotify_event) + NAME_MAX + 1];
    ASSERT_GT(::read(watch, event, sizeof event), 0);  // the load has read the file and closed it
    EXPECT_TRUE(AlbumManager::defaultManager()->deleteFile(path));
    EXPECT_FALSE(fs::exists(path));
    ::close(watch);
    waitForLoads();
    EXPECT_FALSE(fs::exists(caches() + "/_thumb/photo.jpg"));
}

// Only plain files are read: a pipe would hold the load for ever and a link to a device feed it without
// end. Both are refused at once, and the album lists and shows the rest.
TEST_F(ThumbnailLoadingTest, PipesAndDevicesNamedAsPhotosAreRefusedAtOnceAndTheRestShows) {
    writeJpeg(documents() + "/20130214_093005_123.jpg", 400, 300);
    const std::string pipe = documents() + "/20130214_093005_124.jpg";
    const std::string zero = documents() + "/20130214_093005_125.jpg";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", zero);

    const auto listing = AlbumManager::defaultManager()->list();
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->size(), 1u);
    EXPECT_EQ(listing->front().path, "20130214_093005_123.jpg");

    for (const auto& path : {pipe, zero}) {
        SCOPED_TRACE(path);
        foundation::ErrorPtr readError, infoError;
        EXPECT_FALSE(graphics::ImageFile::read(path, {}, &readError));
        EXPECT_FALSE(graphics::ImageFile::readInfo(path, &infoError));
        for (const auto& error : {readError, infoError}) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code(), int(graphics::ImageErrorCode::Unreadable))
                << error->localizedDescription();
        }
        // A cell handed one anyway (the name alone looks like a photo) stays empty.
        auto cell = AlbumViewCell::create(graphics::Rect::make(0, 0, 120, 120));
        showAndWait(cell, fs::path(path).filename().string());
        EXPECT_FALSE(cell->thumbImageView()->image());
    }
    auto cell = AlbumViewCell::create(graphics::Rect::make(0, 0, 120, 120));
    showAndWait(cell, "20130214_093005_123.jpg");
    EXPECT_TRUE(cell->thumbImageView()->image());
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
