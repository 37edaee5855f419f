/*
 * Exercises the album store through AlbumManager's default manager. It checks JPEG writes with
 * time-stamped names and listing by modification date. It checks which files the listing and the
 * stale-temporary cleanup leave alone, and recovery when the documents folder is removed or
 * replaced by a file. It also covers deletion together with both cache entries, and copies into
 * the photo library folder under the home Pictures folder named after the localized app title.
 * Alerts from failed copies arrive through the main queue, so tests pump it before reading
 * alerts_. write() and listedNames() wrap the store calls that most tests share.
 */
#include <algorithm>
#include <atomic>
#include <regex>
#include <thread>

#include "AlbumTestSupport.h"
#include "album/AlbumManager.h"
#include "album/CacheManager.h"
#include "app/CommonString.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/JpegCodec.h"

namespace fs = std::filesystem;

namespace {

class AlbumManagerTest : public album::testing::AlbumTest {
protected:
    // Returns the path the completion reports, empty if it never ran; when errorOut is given it
    // receives the completion's error.
    std::string write(const graphics::ImagePtr& image, foundation::ErrorPtr* errorOut = nullptr) {
        std::string written;
        int calls = 0;
        AlbumManager::defaultManager()->writeImage(image, nullptr,
                                                   [&](const std::string& path, foundation::ErrorPtr e) {
                                                       ++calls;
                                                       written = path;
                                                       if (errorOut) *errorOut = e;
                                                   });
        // The completion is expected to run synchronously, so `written` and the error are set when
        // writeImage returns.
        EXPECT_EQ(calls, 1) << "the completion runs once, before writeImage returns";
        return written;
    }
    std::vector<std::string> listedNames() {
        std::vector<std::string> names;
        const auto entries = AlbumManager::defaultManager()->list();
        // The listing is expected to succeed here, since value() is read directly.
        for (const auto& entry : entries.value()) names.push_back(entry.path);
        return names;
    }
};

TEST_F(AlbumManagerTest, WritesStampedJpegsAndListsThemNewestFirst) {
    // The orientation is checked in the written file's info below, so it must survive the write.
    const auto image = makePhoto(64, 48)->withScaleAndOrientation(1, graphics::ImageOrientation::Right);
    foundation::ErrorPtr error;
    const std::string first = write(image, &error);
    EXPECT_EQ(error, nullptr);
    const std::string second = write(makePhoto(10, 10));

    EXPECT_EQ(fs::path(first).parent_path(), fs::path(documents()));
    // Names are date, time and milliseconds, with an optional numeric suffix for collisions.
    EXPECT_TRUE(std::regex_match(fs::path(first).filename().string(),
                                 std::regex(R"(\d{8}_\d{6}_\d{3}(_\d+)?\.jpg)")));
    const auto info = graphics::ImageFile::readInfo(first);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, graphics::ImageFileType::JPEG);
    EXPECT_EQ(info->orientation, graphics::ImageOrientation::Right);

    // The order follows modification dates, not names.
    setModificationTime(first, 2000);
    setModificationTime(second, 1000);
    EXPECT_EQ(listedNames(),
              (std::vector<std::string>{fs::path(first).filename(), fs::path(second).filename()}));
    // Moving the second file's date past the first's brings it to the front.
    setModificationTime(second, 3000);
    EXPECT_EQ(listedNames().front(), fs::path(second).filename());
}

TEST_F(AlbumManagerTest, AWriteNeverReplacesAnAlbumFileOfTheSameName) {
    // Take every name of the next few seconds, as a writer in the same millisecond would have; on a slow
    // machine taking them can use up that time, so go on until two seconds are left over.
    double takenUntil = foundation::wallTimeNow();
    // Loops until the names taken reach at least two seconds past the current time. If one pass
    // takes 1.5 s, now is t + 1.5 and takenUntil is t + 3; since t + 3.5 is past t + 3, another
    // pass fills t + 3 to t + 4.5.
    for (double now = takenUntil; now + 2 > takenUntil; now = foundation::wallTimeNow()) {
        const double from = std::max(now, takenUntil);
        // Each file name stands for one millisecond, starting where the previous pass stopped.
        for (int ms = 0; from + ms / 1000.0 < now + 3; ++ms)
            std::ofstream(documents() + "/" + CommonString::dateTimeString(from + ms / 1000.0) + ".jpg")
                << "earlier photo";
        takenUntil = now + 3;
    }

    const std::string path = write(makePhoto(8, 8));
    const std::string name = fs::path(path).filename();
    // The new write has to take the `_1` suffix rather than overwrite the stamped name.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d{8}_\d{6}_\d{3}_1\.jpg)"))) << name;
    // The first 19 characters are the stamp without the suffix (8 + 1 + 6 + 1 + 3), which names
    // the earlier file that must still hold its own content.
    const std::string taken = documents() + "/" + name.substr(0, 19) + ".jpg";
    EXPECT_EQ(*foundation::readFile(taken), "earlier photo");
    EXPECT_TRUE(graphics::ImageFile::readInfo(path).has_value());
}

TEST_F(AlbumManagerTest, ListingShowsOnlyFinishedVisiblePhotos) {
    writeJpeg(documents() + "/20130214_093005_123.jpg", 8, 8);
    // Around the one real photo are a name with a suffix after .jpg, a dot-prefixed name, another
    // extension, a directory and a symlink; only the photo is listed.
    std::ofstream(documents() + "/20130214_093005_124.jpg.Ab12Cd") << "half-written";
    std::ofstream(documents() + "/.20130214_093005_125.jpg") << "hidden";
    std::ofstream(documents() + "/notes.txt") << "text";
    fs::create_directory(documents() + "/folder.jpg");
    fs::create_symlink(documents() + "/20130214_093005_123.jpg", documents() + "/link.jpg");
    EXPECT_EQ(listedNames(), std::vector<std::string>{"20130214_093005_123.jpg"});
}

TEST_F(AlbumManagerTest, StaleTemporaryFilesOfCutShortWritesAreRemovedAndNothingElse) {
    const long now = long(foundation::wallTimeNow());
    const long dayAgo = now - 24 * 3600;
    struct Entry {
        const char* name;
        long modified;
        bool removed;
    };
    // Each row gives a name, a modification time and whether removal is expected. Only the two
    // day-old dot-prefixed names ending in a six-character suffix go. The same shape dated now
    // stays, as do a five-character suffix, a .jpg, a name with no leading dot, and the directory
    // below.
    const Entry entries[] = {
        {".20130214_093005_123.Ab12Cd", dayAgo, true},  // a write the process died in
        {".IMG_20130214_093005_123.x9Y8z7", dayAgo, true},
        {".20130214_093005_124.Qw3Er4", now, false},  // a write that may still be going on
        {"20130214_093005_123.jpg", dayAgo, false},   // photos, and files of other shapes
        {".20130214_093005_125.jpg", dayAgo, false},
        {".20130214_093005_126.Ab12C", dayAgo, false},
        {".hidden", dayAgo, false},
        {"notes.Ab12Cd", dayAgo, false},
    };
    for (const Entry& e : entries) {
        std::ofstream(documents() + "/" + e.name) << "bytes";
        setModificationTime(documents() + "/" + e.name, e.modified);
    }
    fs::create_directory(documents() + "/.folder.Zx12Cv");
    setModificationTime(documents() + "/.folder.Zx12Cv", dayAgo);

    // The return value counts the files removed.
    EXPECT_EQ(AlbumManager::defaultManager()->removeStaleTemporaryFiles(), 2);
    for (const Entry& e : entries) EXPECT_EQ(fs::exists(documents() + "/" + e.name), !e.removed) << e.name;
    EXPECT_TRUE(fs::is_directory(documents() + "/.folder.Zx12Cv"));
}

TEST_F(AlbumManagerTest, ListingOfAnUnreadableFolderIsNothing) {
    // An existing empty folder lists as an empty value, while a file standing in for the folder
    // lists as no value at all.
    EXPECT_TRUE(AlbumManager::defaultManager()->list().value().empty());
    fs::remove_all(documents());
    std::ofstream(documents()) << "not a folder";
    EXPECT_FALSE(AlbumManager::defaultManager()->list().has_value());
}

TEST_F(AlbumManagerTest, AWriteMakesTheDocumentsFolderAgainWhenItWasRemoved) {
    const std::string folder = documents();
    write(makePhoto(8, 8));
    // The next write has to make the folder again rather than fail.
    fs::remove_all(folder);  // by the user, or a cleaner, while the application runs
    foundation::ErrorPtr error;
    const std::string path = write(makePhoto(8, 8), &error);
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder));
    EXPECT_TRUE(graphics::ImageFile::readInfo(path).has_value());
    EXPECT_EQ(listedNames().size(), 1u);
}

TEST_F(AlbumManagerTest, WriteIntoAFolderThatCannotBeWrittenFailsWithThePath) {
    // The error text must name this path even though the folder is gone by the time of the write.
    const std::string folder = documents();  // remembered by the store before it goes away
    fs::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    foundation::ErrorPtr error;
    const std::string path = write(makePhoto(8, 8), &error);
    ASSERT_NE(error, nullptr);
    // Said for the user: what failed and why, not the system call that failed.
    EXPECT_EQ(error->localizedDescription(), "The photo could not be saved. The album folder \u201c" +
                                                 folder + "\u201d is missing or is not a folder.");
    // A failed write still reports the path it tried, which does not exist afterwards.
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder));
    EXPECT_EQ(fs::path(path).extension(), ".jpg");
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(AlbumManagerTest, DeleteRemovesPhotoAndBothCacheEntries) {
    const std::string path = write(makePhoto(8, 8));
    const std::string name = fs::path(path).filename();
    auto cache = CacheManager::defaultManager();
    cache->cacheData({1, 2, 3}, name, kThumbCacheSubpath);
    cache->cacheData({4, 5, 6}, name, kPreviewCacheSubpath);

    // Deleting clears both the _thumb and _preview cache entries kept under the photo's file name.
    EXPECT_TRUE(AlbumManager::defaultManager()->deleteFile(path));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(caches() + "/_thumb/" + name));
    EXPECT_FALSE(fs::exists(caches() + "/_preview/" + name));

    // Already gone: the cache entries still go, the answer is NO.
    cache->cacheData({1}, name, kThumbCacheSubpath);
    // A missing photo returns false, but its cache entry is still removed.
    EXPECT_FALSE(AlbumManager::defaultManager()->deleteFile(path));
    EXPECT_FALSE(fs::exists(caches() + "/_thumb/" + name));
}

TEST_F(AlbumManagerTest, CopyIntoPhotoLibraryAnswersWhetherItWorked) {
    auto store = AlbumManager::defaultManager();
    const std::string album = home_.path() + "/Pictures/" + foundation::localizedString("NUVEL_AppTitle");

    // Neither a missing path nor a file that is no photo creates the library folder.
    EXPECT_FALSE(store->saveToCameraRollWithFullPath(std::nullopt));
    std::ofstream(home_.file("not-a-photo.jpg")) << "text";
    EXPECT_FALSE(store->saveToCameraRollWithFullPath(home_.file("not-a-photo.jpg")));
    EXPECT_FALSE(fs::exists(album)) << "the photo library was not touched";

    EXPECT_TRUE(store->saveToCameraRollWithFullPath(write(makePhoto(16, 16))));
    EXPECT_EQ(std::distance(fs::directory_iterator(album), fs::directory_iterator()), 1);
    // Alerts come through the main queue, so it is pumped before checking that none came.
    foundation::testing::pumpMainQueue();
    EXPECT_TRUE(alerts_->alerts.empty());

    // An album that cannot be made: the copy answers NO and one alert says why.
    fs::remove_all(album);
    // A file placed where the library folder should be means that folder cannot be made.
    std::ofstream(album) << "in the way";
    EXPECT_FALSE(store->saveToCameraRollWithImage(makePhoto(8, 8)));
    foundation::testing::pumpMainQueue();
    ASSERT_EQ(alerts_->alerts.size(), 1u);
    // rfind with position 0 checks the alert text as a prefix.
    EXPECT_EQ(alerts_->alerts[0].rfind("Error: The photo library cannot be written: ", 0), 0u)
        << alerts_->alerts[0];
}

// A photo as cameras and editors leave it holds segments no decoder reads: a colour profile and a comment.
// The library's copy is the album file byte for byte, those included.
TEST_F(AlbumManagerTest, CopyIntoPhotoLibraryIsTheAlbumFileWithItsColourProfileAndComment) {
    std::vector<uint8_t> bytes = graphics::JpegCodec::encode(*makePhoto(32, 24), 0.9f);
    std::vector<uint8_t> segments;
    // Builds a JPEG marker segment: 0xFF, the marker, then a big-endian length that counts the two
    // length bytes. The 20-character comment gives 22 (0x00 0x16), and the 914-byte profile body
    // gives 916 (0x03 0x94).
    const auto segment = [&](uint8_t marker, const std::string& body) {
        segments.insert(segments.end(),
                        {0xFF, marker, uint8_t((body.size() + 2) >> 8), uint8_t(body.size() + 2)});
        segments.insert(segments.end(), body.begin(), body.end());
    };
    // The explicit length of 14 keeps the embedded NUL, which a plain C-string constructor would
    // stop at.
    segment(0xE2, std::string("ICC_PROFILE\0\x01\x01", 14) + std::string(900, '\x5a'));
    segment(0xFE, "Taken at the seaside");
    // Offset 2 is just past the two-byte start-of-image marker.
    bytes.insert(bytes.begin() + 2, segments.begin(), segments.end());  // after the start of image
    const std::string path = documents() + "/20130214_093005_123.jpg";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    foundation::ErrorPtr error;
    ASSERT_TRUE(AlbumManager::defaultManager()->saveToCameraRollWithFullPath(path, &error))
        << error->localizedDescription();
    const std::string album = home_.path() + "/Pictures/" + foundation::localizedString("NUVEL_AppTitle");
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(album)) saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].extension(), ".jpg");
    const auto copy = foundation::readFile(saved[0]);
    ASSERT_TRUE(copy);
    // The copy must match the file byte for byte, so segments that no decoder reads still have to
    // be carried over.
    EXPECT_TRUE(*copy == std::string(bytes.begin(), bytes.end())) << "the copy differs from the album file";
    foundation::testing::pumpMainQueue();
    EXPECT_TRUE(alerts_->alerts.empty());
}

TEST_F(AlbumManagerTest, CopyFromAWorkerThreadIsDeliveredByTheMainThread) {
    const std::string path = write(makePhoto(16, 16));
    // The value -1 means the worker has not finished; 1 and 0 record the boolean answer.
    std::atomic<int> result{-1};
    std::thread worker([&] {
        result = AlbumManager::defaultManager()->saveToCameraRollWithFullPath(path) ? 1 : 0;
        // An empty block wakes the main thread so that pumpMainQueueUntil checks its condition
        // again.
        foundation::dispatch::mainQueue().async([] {});  // wakes the pumping main thread
    });
    // The main thread keeps pumping while the worker copies, so work the copy hands to the main
    // queue can run; the worker is joined only after its result is set.
    ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] { return result.load() >= 0; }));
    worker.join();
    EXPECT_EQ(result.load(), 1);
}

}  // namespace
