/*
 * Tests the folder-backed photo library: saves whose completion comes through the main queue,
 * blocking saves from the main thread and from a worker, byte-exact copies of opened picture
 * files, and refusal of a picture file that changed after it was opened. It also covers the
 * wording of full-disk errors and file names that never overwrite an existing file. Each test gets
 * a fresh temporary folder as the library's root, and the manual clock is installed before the
 * library is created.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "ServicesTestSupport.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/graphics/ImageFile.h"
#include "platform/services/ExclusiveFile.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/PictureFile.h"

namespace fs = std::filesystem;
using services::PhotoLibrary;

namespace {

class PhotoLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        foundation::testing::useManualClock();
        library_ = PhotoLibrary::createAtFolder(root_);
    }

    // Lists only regular files directly inside the folder, so album subfolders are not counted;
    // directory_iterator throws if the folder is missing.
    std::vector<fs::path> filesIn(const fs::path& folder) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
        return files;
    }

    // Members are built in declaration order, so the folder exists before root_ copies its path.
    const foundation::testing::TemporaryFolder folder_{"tn-library"};
    const std::string root_ = folder_.path();
    std::shared_ptr<PhotoLibrary> library_;
};

TEST_F(PhotoLibraryTest, SavesIntoNamedAlbumFolderOnceThroughTheMainQueue) {
    // A 40 by 30 image tagged Right; the saved file keeps the Right tag and a width of 40, so the
    // pixels are not rotated into a 30-wide picture.
    auto image = services::testing::makeTestImage(40, 30)->withScaleAndOrientation(
        1, graphics::ImageOrientation::Right);
    int calls = 0;
    bool onMain = false;
    // Starts as an error, so a completion that never ran cannot pass the null check.
    foundation::ErrorPtr error = foundation::makeError("x", 1, "not called");
    library_->saveImage(image, "Twinkle Nook", [&](foundation::ErrorPtr e) {
        ++calls;
        onMain = foundation::dispatch::isMainThread();
        error = e;
    });
    EXPECT_EQ(calls, 0) << "the completion must not run before the main queue is pumped";
    ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] { return calls > 0; }));
    // The extra pump after the first call would catch a second completion.
    foundation::testing::pumpMainQueue();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(error, nullptr);

    // The album name becomes a subfolder of the root, with its space kept.
    const auto files = filesIn(root_ + "/Twinkle Nook");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".jpg");
    const auto info = graphics::ImageFile::readInfo(files[0].string());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->orientation, graphics::ImageOrientation::Right);
    EXPECT_EQ(info->pixelWidth, 40);
}

TEST_F(PhotoLibraryTest, SavedPhotosAlbumIsTheLibraryFolderItself) {
    bool done = false;
    std::string url;
    library_->writeImageToSavedPhotosAlbum(services::testing::makeTestImage(8, 8),
                                           graphics::ImageOrientation::Down,
                                           [&](const std::string& u, foundation::ErrorPtr e) {
                                               EXPECT_EQ(e, nullptr);
                                               url = u;
                                               done = true;
                                           });
    ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] { return done; }));
    const auto files = filesIn(root_);
    ASSERT_EQ(files.size(), 1u);
    // The completion hands back the saved file as a file URL of its full path; with no album, the
    // file lies in the root itself.
    EXPECT_EQ(url, "file://" + files[0].string());
    EXPECT_EQ(graphics::ImageFile::readInfo(files[0].string())->orientation,
              graphics::ImageOrientation::Down);
}

TEST_F(PhotoLibraryTest, UnwritableAlbumOrBadNameIsAClearError) {
    // A regular file named Blocked stands where that album's folder would be created.
    std::ofstream(root_ + "/Blocked") << "a file where the album folder should be";
    for (const std::string album : {"Blocked", "..", "a/b"}) {
        SCOPED_TRACE(album);
        const auto error = library_->synchronizedSaveImage(services::testing::makeTestImage(4, 4), album);
        ASSERT_NE(error, nullptr);
        // rfind from position 0 acts as a starts-with test, so each of the three names must give
        // an error beginning with the same prefix.
        EXPECT_EQ(error->localizedDescription().rfind("The photo library cannot be written: ", 0), 0u)
            << error->localizedDescription();
    }
    // None of the failed saves left a file in the root.
    EXPECT_EQ(filesIn(root_).size(), 1u) << "nothing but the blocking file";
}

TEST_F(PhotoLibraryTest, BlockingSaveOnMainThreadKeepsTheRunLoopTurning) {
    // The block queued before the save runs during it, which shows that a blocking save on the
    // main thread pumps the main queue while it waits.
    bool otherWorkRan = false;
    foundation::dispatch::mainQueue().async([&] { otherWorkRan = true; });
    const auto error =
        library_->synchronizedSaveImage(services::testing::makeTestImage(4, 4), std::string("Album"));
    EXPECT_EQ(error, nullptr);
    EXPECT_TRUE(otherWorkRan);
    EXPECT_EQ(filesIn(root_ + "/Album").size(), 1u);
}

TEST_F(PhotoLibraryTest, BlockingSaveOnWorkerWaitsForTheMainThread) {
    std::atomic<bool> returned{false};
    foundation::ErrorPtr error = foundation::makeError("x", 1, "not returned");
    std::thread worker([&] {
        // With std::nullopt as the album, the file goes into the root, as the single file there
        // shows.
        error = library_->synchronizedSaveImage(services::testing::makeTestImage(4, 4), std::nullopt);
        returned = true;
        foundation::dispatch::mainQueue().async([] {});  // wakes the pumping main thread
    });
    // The completion is delivered through the main queue, which nobody has pumped yet.
    EXPECT_FALSE(returned.load());
    ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(filesIn(root_).size(), 1u);
}

// Picture files go in as they are, whatever they hold besides the picture, and of their own type.
TEST_F(PhotoLibraryTest, PictureFilesAreCopiedByteForByteUnderTheirOwnType) {
    // 3 << 20 adds 3,145,728 filler bytes after the 8-byte start.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xFE\x00\x04hi", 8) + std::string(3 << 20, '\x37');
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(1000, '\x01');
    // Each source gets its own album, so each album folder should hold exactly one copy.
    for (const auto& [name, content] : {std::pair{"photo.jpg", jpeg}, std::pair{"drawing.png", png}}) {
        SCOPED_TRACE(name);
        const std::string album = std::string("Album ") + name;
        const std::string source = folder_.file(name);
        std::ofstream(source, std::ios::binary) << content;
        const auto file = services::PictureFile::open(source);
        ASSERT_TRUE(file);
        EXPECT_EQ(library_->synchronizedSaveImageFile(file, album), nullptr);
        const auto files = filesIn(root_ + "/" + album);
        ASSERT_EQ(files.size(), 1u);
        // The copy keeps its source's extension, .jpg or .png.
        EXPECT_EQ(files[0].extension(), fs::path(name).extension());
        EXPECT_TRUE(foundation::readFile(files[0]) == content) << "the copy differs from the file";
    }
}

// The caller looked at the file (decoded it) between opening it and the copy: a file that is not what it
// was when opened is not what was looked at, and none of it reaches the library.
TEST_F(PhotoLibraryTest, APictureFileThatChangedSinceItWasOpenedIsNotSaved) {
    const std::string documents = folder_.file("Documents");
    const std::string source = documents + "/photo.jpg";
    const std::string content = std::string("\xFF\xD8\xFF", 3) + std::string(100000, 'p');
    // Sets both the access and the modification time to the given second, so each case starts from
    // time 1000 and a change can put that time back.
    const auto setModified = [&](long seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ::utimensat(AT_FDCWD, source.c_str(), times, 0);
    };
    // The kernel stamps files from a clock that moves in ticks of some milliseconds: a change in the
    // same tick as the photo's last one would leave its status-change time as it was. Waits for the next
    // tick, seen on a file stamped again and again until its time passes the photo's.
    const auto waitForTheNextTick = [&] {
        const std::string probe = folder_.file("tick");
        std::ofstream{probe};
        struct stat photo {};
        struct stat probed {};
        ASSERT_EQ(::stat(source.c_str(), &photo), 0);
        // utimensat with null times stamps the probe with the current time, which also sets its
        // status-change time; the times are compared as (seconds, nanoseconds) pairs.
        do {
            ::utimensat(AT_FDCWD, probe.c_str(), nullptr, 0);
            ASSERT_EQ(::stat(probe.c_str(), &probed), 0);
        } while (std::pair(probed.st_ctim.tv_sec, probed.st_ctim.tv_nsec) <=
                 std::pair(photo.st_ctim.tv_sec, photo.st_ctim.tv_nsec));
    };
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // Each case changes the file in one way after it was opened, and every one must give
    // PictureFile::Changed.
    const Case cases[] = {
        {"grown", [&] { std::ofstream(source, std::ios::app) << "more"; }},
        {"cut short", [&] { fs::resize_file(source, 1000); }},
        {"written over in place later",
         [&] {
             // The size stays the same and one byte is rewritten, but the modification time moves
             // from 1000 to 2000.
             std::fstream(source, std::ios::in | std::ios::out | std::ios::binary).write("q", 1);
             setModified(2000);
         }},
        // Only the status-change time tells: size, modification time and file are all as they were.
        {"written over in place at the same size, its time set back",
         [&] {
             waitForTheNextTick();
             std::fstream(source, std::ios::in | std::ios::out | std::ios::binary).write("q", 1);
             setModified(1000);
         }},
        // Only the path's second look tells: the file held open is untouched, and still there.
        {"its folder replaced by one holding a file of the same size and time",
         [&] {
             fs::rename(documents, documents + ".old");
             fs::create_directory(documents);
             std::ofstream(source, std::ios::binary) << content;
             setModified(1000);
         }},
        {"replaced by another file",
         [&] {
             // Renaming over the path puts a different file with the same content in its place.
             std::ofstream(source + ".new", std::ios::binary) << content;
             fs::rename(source + ".new", source);
         }},
        {"removed", [&] { fs::remove(source); }},
    };
    // Every case starts with no Album folder, a rebuilt Documents folder, and a fresh source whose
    // modification time is 1000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root_ + "/Album");
        // Removes the folder the replacement case moved aside, so that case's rename can run again
        // without finding it in the way.
        fs::remove_all(documents + ".old");
        fs::create_directories(documents);
        std::ofstream(source, std::ios::binary | std::ios::trunc) << content;
        setModified(1000);
        const auto file = services::PictureFile::open(source);
        ASSERT_TRUE(file);
        c.change();
        const auto error = library_->synchronizedSaveImageFile(file, std::string("Album"));
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->domain(), services::PictureFile::kErrorDomain);
        EXPECT_EQ(error->code(), services::PictureFile::Changed);
        EXPECT_TRUE(fs::is_empty(root_ + "/Album")) << "not even a temporary file is left";
    }
}

// A save onto a full disk says that the library's folder is full and names it, not the album photo being
// copied, whichever step of the write met it; other failures keep their own words, and nothing of the
// save is left behind. The copy itself fails on a real full device; the library's folder is made to be
// full where the new picture takes its name.
TEST_F(PhotoLibraryTest, ASaveOntoAFullDiskSaysTheLibraryFolderIsFull) {
    // The source's name has the same pattern as the names writeNewFile is given, and the later
    // find checks that the source's path never appears in the error.
    const std::string source = folder_.file("20261215_013005_123.jpg");
    std::ofstream(source, std::ios::binary) << std::string("\xFF\xD8\xFF", 3) << std::string(100000, 'p');
    const auto file = services::PictureFile::open(source);
    ASSERT_TRUE(file);
    // Writes to /dev/full fail with ENOSPC, so copyTo meets a real full device; where the device
    // is missing, the test is skipped.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    const auto copyError = file->copyTo(full, "the library's copy");
    ::close(full);
    ASSERT_NE(copyError, nullptr);
    // copyTo's message uses the label it was given, not the source path.
    EXPECT_EQ(copyError->localizedDescription(), "cannot write the library's copy: No space left on device");

    // Static, so the lambda can read it without capturing anything; each case sets it before
    // saving.
    static int failure = 0;
    // The first call fails every time, with errno taken from failure; the second is the real
    // ::link.
    const services::NameClaimCalls fullFolder{[](const char*, const char*) {
                                                  errno = failure;
                                                  return -1;
                                              },
                                              &::link};
    const auto library = PhotoLibrary::createAtFolder(root_, fullFolder);
    const std::string album = root_ + "/Album";
    struct Case {
        int code;
        std::string description;
    };
    // ENOSPC and EDQUOT both read as the album folder being full, in the system's own words; EIO
    // keeps a plain cannot-create message, checked up to the IMG_ name prefix.
    for (const Case& c : {Case{ENOSPC, album + " is full (No space left on device)"},
                          Case{EDQUOT, album + " is full (Disk quota exceeded)"},
                          Case{EIO, "cannot create " + album + "/IMG_"}}) {
        SCOPED_TRACE(c.description);
        failure = c.code;
        const auto error = library->synchronizedSaveImageFile(file, std::string("Album"));
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(
            error->localizedDescription().rfind("The photo library cannot be written: " + c.description, 0),
            0u)
            << error->localizedDescription();
        EXPECT_EQ(error->localizedDescription().find(source), std::string::npos);
        EXPECT_TRUE(fs::is_empty(album)) << "not even a temporary file is left";
    }
}

TEST_F(PhotoLibraryTest, NewFilesNeverReplaceOneAnother) {
    std::vector<std::string> paths;
    for (const char* content : {"first", "second", "third"}) {
        std::string path;
        // Three writes with the same stem get _1 and _2 appended instead of replacing the first
        // file, and each keeps its own content.
        ASSERT_EQ(services::writeNewFile(root_, "20130214_093005_123", "jpg", content, &path), nullptr);
        paths.push_back(path);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{root_ + "/20130214_093005_123.jpg",
                                               root_ + "/20130214_093005_123_1.jpg",
                                               root_ + "/20130214_093005_123_2.jpg"}));
    EXPECT_EQ(*foundation::readFile(paths[0]), "first");
    EXPECT_EQ(*foundation::readFile(paths[2]), "third");
    EXPECT_EQ(filesIn(root_).size(), 3u) << "no temporary file is left behind";

    std::string path;
    // In a missing folder the write fails, yet path is still set to where the file would have
    // gone.
    EXPECT_NE(services::writeNewFile(root_ + "/missing", "x", "jpg", "data", &path), nullptr);
    EXPECT_EQ(path, root_ + "/missing/x.jpg");
}

}  // namespace
