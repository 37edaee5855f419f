/*
 * Checks how a photo is handed to another application: the hand-off copy made once under the
 * caches folder and then reused, the interaction controllers with their document type and caption,
 * the square crop that prepareSendToInstagram gives a small copy, and the exact-suffix match on a
 * receiver's identifier. Each test writes JPEGs into the documents folder through photo() and
 * compares files byte for byte through bytesOf(), which shows which files a call rewrote and which
 * it left alone.
 */
#include "AlbumTestSupport.h"
#include "album/OpenInHelper.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/graphics/ImageFile.h"
#include "platform/services/DocumentInteractionController.h"

namespace fs = std::filesystem;

namespace {

class OpenInHelperTest : public album::testing::AlbumTest {
protected:
    // Writes a JPEG of the given pixel size into the documents folder and returns its full path,
    // ready to pass to OpenInHelper.
    std::string photo(const std::string& name, int width, int height) {
        const std::string path = documents() + "/" + name;
        writeJpeg(path, width, height);
        return path;
    }
    // A missing or unreadable file reads as the empty string, so comparisons against a file that
    // is gone fail as a plain mismatch and not as an empty optional.
    static std::string bytesOf(const std::string& path) { return foundation::readFile(path).value_or(""); }
};

TEST_F(OpenInHelperTest, HandOffCopyIsMadeOnceAndReused) {
    const std::string album = photo("20130214_093005_123.jpg", 700, 700);
    auto setting = Setting::sharedInstance();
    // The flag must start false; otherwise the check after the first copy could not show that
    // making the copy is what set it.
    ASSERT_FALSE(setting->clearCacheNeeded());

    const auto copy = OpenInHelper::pathForInstagram(album);
    ASSERT_TRUE(copy);
    // The copy keeps the photo's stem, takes the ".igo" extension and lives in the "igs" subfolder
    // of the caches folder.
    EXPECT_EQ(*copy, caches() + "/igs/20130214_093005_123.igo");
    EXPECT_EQ(bytesOf(*copy), bytesOf(album));
    EXPECT_TRUE(setting->clearCacheNeeded());

    // A reused copy is taken as it is, and the setting is not touched again.
    foundation::writeFileAtomically(*copy, "already cropped");
    // Clearing the flag by hand lets the next call show that a reused copy leaves the setting
    // alone.
    setting->setClearCacheNeeded(false);
    EXPECT_EQ(OpenInHelper::pathForInstagram(album), copy);
    EXPECT_EQ(bytesOf(*copy), "already cropped");
    EXPECT_FALSE(setting->clearCacheNeeded());
    // Exactly one entry: the atomic rewrite above renamed its work file over the copy instead of
    // leaving it beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(caches() + "/igs"), fs::directory_iterator()), 1)
        << "no temporary file is left beside the copy";

    // With no path there is nothing to copy, and the answer is no path at all.
    EXPECT_EQ(OpenInHelper::pathForInstagram(std::nullopt), std::nullopt);
    EXPECT_EQ(OpenInHelper::pathForInstagram(documents() + "/missing.jpg"), documents() + "/missing.jpg")
        << "a failed copy hands off the album file itself";
}

TEST_F(OpenInHelperTest, ControllersCarryTypeAndCaption) {
    const std::string album = photo("a.jpg", 10, 10);
    const auto plain = OpenInHelper::photoInteractionControllerWithPath(album);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->path(), album);
    // A plain controller names the album file with the ordinary JPEG type and carries no
    // annotation.
    EXPECT_EQ(plain->uti(), "public.jpeg");
    EXPECT_TRUE(plain->annotation().empty());

    const auto handOff =
        OpenInHelper::photoInteractionControllerInstagramSupportedWithPath(album, "#TWINKLENOOK");
    ASSERT_TRUE(handOff);
    EXPECT_EQ(handOff->uti(), "com.instagram.exclusivegram");
    EXPECT_EQ(handOff->annotation().at("InstagramCaption"), "#TWINKLENOOK");
    // Without the photo-sharing application on this desktop, the album file itself is named.
    if (!OpenInHelper::instagramAvailable()) {
        EXPECT_EQ(handOff->path(), album);
    }

    // Both controller factories answer null for a missing path instead of a controller with no
    // file.
    EXPECT_EQ(OpenInHelper::photoInteractionControllerWithPath(std::nullopt), nullptr);
    EXPECT_EQ(OpenInHelper::photoInteractionControllerInstagramSupportedWithPath(std::nullopt, "x"), nullptr);
}

TEST_F(OpenInHelperTest, SmallHandOffCopyBecomesASquareCropAtScreenScale) {
    // The crop size follows the screen scale, so it is set before the copy is made and prepared.
    setScreenScale(2);
    const std::string album = photo("small.jpg", 611, 2000);
    const std::string albumBytes = bytesOf(album);
    const std::string copy = *OpenInHelper::pathForInstagram(album);

    // Preparing rewrites the copy in place, so the same path is read back afterwards.
    EXPECT_TRUE(OpenInHelper::prepareSendToInstagram(*services::DocumentInteractionController::create(copy)));
    const auto info = graphics::ImageFile::readInfo(copy);
    ASSERT_TRUE(info);
    // 1224 pixels is 612 points at scale 2; the 611-pixel width was below that, so the copy grew
    // into a square.
    EXPECT_EQ(info->pixelWidth, 1224);
    EXPECT_EQ(info->pixelHeight, 1224);
    // The centre of a left-red, right-blue photo: red on the left, blue on the right.
    const auto image = graphics::ImageFile::read(copy, {graphics::PixelFormat::RGBA});
    // Row 612 is the middle of the 1224 rows; at 4 bytes per RGBA pixel, offset +0 is red and +2
    // is blue.
    const uint8_t* row = image->pixels() + 612 * image->bytesPerRow();
    EXPECT_GT(row[100 * 4 + 0], 150);
    EXPECT_GT(row[1100 * 4 + 2], 150);
    EXPECT_EQ(bytesOf(album), albumBytes) << "the album photo is never modified";
}

TEST_F(OpenInHelperTest, OnlyHandOffCopiesAreEverRewritten) {
    struct Case {
        const char* name;
        int width, height;
        bool handOff;
        bool ready;
    };
    for (const Case& c :
         {Case{"big.jpg", 612, 612, true, true}, Case{"wide.jpg", 2000, 700, true, true},
          Case{"album.jpg", 300, 300, false, false}, Case{"albumbig.jpg", 800, 900, false, true}}) {
        SCOPED_TRACE(c.name);
        const std::string album = photo(c.name, c.width, c.height);
        // Album cases hand over the documents file itself, so any rewrite would reach the user's
        // photo.
        const std::string path = c.handOff ? *OpenInHelper::pathForInstagram(album) : album;
        const std::string before = bytesOf(path);
        EXPECT_EQ(
            OpenInHelper::prepareSendToInstagram(*services::DocumentInteractionController::create(path)),
            c.ready);
        // Every case, ready or not, leaves the file byte for byte as it was.
        EXPECT_EQ(bytesOf(path), before);
    }
    // A file that is not a picture is never written.
    const std::string junk = caches() + "/igs/junk.igo";
    // The path looks like a hand-off copy, but the contents cannot be decoded, so preparing fails
    // before anything is written.
    foundation::writeFileAtomically(junk, "junk");
    EXPECT_FALSE(
        OpenInHelper::prepareSendToInstagram(*services::DocumentInteractionController::create(junk)));
    EXPECT_EQ(bytesOf(junk), "junk");
}

TEST_F(OpenInHelperTest, ReceiverIsThePhotoSharingApplicationOnlyByItsExactSuffix) {
    struct Case {
        const char* identifier;
        bool expected;
    };
    for (const Case& c :
         {Case{"com.burbn.instagram", true}, Case{".instagram", true}, Case{"com.burbn.Instagram", false},
          Case{"com.burbn.instagram.beta", false}, Case{"instagram", false}, Case{"", false}}) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(OpenInHelper::willSendInstagram(c.identifier), c.expected);
    }
}

}  // namespace
