/*
 * Checks how pictures too long to draw are turned into smaller copies that can be drawn.
 * shrinkToDrawable shrinks an image in memory by a power of two and draws it in tiles;
 * readDrawableImage does the same for a file on disk. Each test builds a picture whose colours
 * show where every pixel came from (four quadrants, or stripes one copy pixel wide), reads the
 * copy back as RGBA and compares. near and expectQuadrants are the checks the tests share, and the
 * last test also checks how the error for a refused file is classed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "TestPictures.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/graphics/DrawableImage.h"
#include "platform/graphics/DrawingContext.h"
#include "platform/graphics/ImageCoding.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"

namespace graphics {
namespace {

using testing::Rgb;

// Compares red, green and blue only, each within tolerance of the other; alpha is left to the
// caller to check.
bool near(Rgb a, Rgb b, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

// Every pixel of the copy shows the quadrant it comes from, across the seams between the tiles it was
// drawn in, and the copy can be drawn.
void expectQuadrants(const Image& copy, int tolerance) {
    // The copy is converted to RGBA first, so p[0], p[1] and p[2] below are red, green and blue
    // whatever format the copy was made in.
    const auto rgba = copy.convertedTo(PixelFormat::RGBA);
    const int w = rgba->pixelWidth(), h = rgba->pixelHeight();
    // Only the top and bottom rows are checked, so a copy only two pixels high still has one row
    // in each half.
    for (int y : {0, h - 1}) {
        for (int x = 0; x < w; ++x) {
            // Pixels on the halves' boundary mix both.
            if (std::abs(2 * x + 1 - w) <= 2) continue;
            const bool right = 2 * x >= w, bottom = 2 * y >= h;
            // Top left red, top right green, bottom left blue, bottom right white: the layout
            // quadrantPicture is expected to paint, in stored pixel order.
            const Rgb want = !bottom ? (right ? Rgb{0, 255, 0} : Rgb{255, 0, 0})
                                     : (right ? Rgb{255, 255, 255} : Rgb{0, 0, 255});
            const uint8_t* p = rgba->pixels() + size_t(y) * rgba->bytesPerRow() + size_t(x) * 4;
            ASSERT_TRUE(near({p[0], p[1], p[2]}, want, tolerance)) << "at " << x << "," << y;
        }
    }
    // A bitmap context of the copy's own size must be accepted, which shows the copy's sides are
    // within what a context takes.
    EXPECT_TRUE(DrawingContext::createBitmapContext(w, h, false));
}

TEST(DrawableImage, APictureLongerThanCanBeDrawnIsShrunkByAPowerOfTwoKeepingItsLook) {
    struct Case {
        int width, height;
        int copyWidth, copyHeight;
    };
    // Each long side is halved until it fits: 30000 once to 15000, 40000 twice to 10000, 65500
    // twice to 16375, and 70000 three times to 8750. The short side shrinks by the same factor, so
    // 16 becomes 2 at a factor of 8.
    for (const Case& c : {Case{40000, 16, 10000, 4}, Case{16, 40000, 4, 10000}, Case{65500, 8, 16375, 2},
                          Case{30000, 8, 15000, 4}, Case{70000, 16, 8750, 2}}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        // Scale 2 and a sideways orientation must carry over unchanged. The copy's pixels are
        // compared as stored, not turned.
        const auto picture =
            testing::quadrantPicture(c.width, c.height)->withScaleAndOrientation(2, ImageOrientation::Right);
        const auto copy = shrinkToDrawable(picture);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->pixelWidth(), c.copyWidth);
        EXPECT_EQ(copy->pixelHeight(), c.copyHeight);
        EXPECT_EQ(copy->orientation(), ImageOrientation::Right);
        EXPECT_EQ(copy->scale(), 2);
        expectQuadrants(*copy, 2);
    }
    // One that can be drawn is itself.
    const auto drawable = testing::quadrantPicture(16384, 2);
    // A long side of 16384 is kept: the same pointer comes back, not a copy. A null image gives
    // null.
    EXPECT_EQ(shrinkToDrawable(drawable), drawable);
    EXPECT_FALSE(shrinkToDrawable(nullptr));
}

// The copy is drawn in tiles of kMaximumDrawableSide source pixels. Across each seam between two tiles
// every pixel of the copy comes from its own place: stripes one copy pixel wide, in four colours, show a
// gap, an overlap, a pixel out of place or a tile's edge blended with what lies outside it.
TEST(DrawableImage, TheSeamsBetweenTilesLeaveEveryPixelInItsPlace) {
    const Rgb colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    struct Case {
        int width, height;
        int factor;
    };
    for (const Case& c : {Case{30000, 4, 2}, Case{40000, 8, 4}, Case{4, 40000, 4}, Case{70000, 8, 8}}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        const bool wide = c.width > c.height;
        const auto picture = Image::create(c.width, c.height, PixelFormat::BGRAPremultiplied);
        for (int y = 0; y < c.height; ++y) {
            uint8_t* p = picture->mutablePixels() + size_t(y) * picture->bytesPerRow();
            for (int x = 0; x < c.width; ++x, p += 4) {
                // The colour index steps every factor source pixels, so after shrinking by factor,
                // copy pixel n along the long side is colours[n % 4]. For example, with a factor
                // of 4, source columns 8 to 11 become copy column 2, which is blue.
                const Rgb& colour = colours[((wide ? x : y) / c.factor) % 4];
                p[0] = uint8_t(colour[2]), p[1] = uint8_t(colour[1]), p[2] = uint8_t(colour[0]), p[3] = 255;
            }
        }
        const auto copy = shrinkToDrawable(picture);
        ASSERT_TRUE(copy);
        const auto rgba = copy->convertedTo(PixelFormat::RGBA);
        const int length = wide ? rgba->pixelWidth() : rgba->pixelHeight();
        const int across = wide ? rgba->pixelHeight() : rgba->pixelWidth();
        // This holds only if each case's factor is the one shrinkToDrawable picks, as in the first
        // test's 30000 halved to 15000.
        ASSERT_EQ(length, (wide ? c.width : c.height) / c.factor);
        std::vector<int> seams;
        // Tiles start every kMaximumDrawableSide source pixels, which puts each seam at tile /
        // factor in the copy.
        for (int tile = kMaximumDrawableSide; tile < (wide ? c.width : c.height);
             tile += kMaximumDrawableSide)
            seams.push_back(tile / c.factor);
        ASSERT_FALSE(seams.empty());
        for (const int seam : seams) {
            // Six pixels around each seam, three before it and two after, must each show their own
            // stripe's colour and stay fully opaque.
            for (int along = seam - 3; along <= seam + 2; ++along) {
                for (int side = 0; side < across; ++side) {
                    const int x = wide ? along : side, y = wide ? side : along;
                    const uint8_t* p = rgba->pixels() + size_t(y) * rgba->bytesPerRow() + size_t(x) * 4;
                    ASSERT_TRUE(near({p[0], p[1], p[2]}, colours[along % 4], 2) && p[3] == 255)
                        << "at " << x << "," << y << " by the seam at " << seam << ": " << int(p[0]) << " "
                        << int(p[1]) << " " << int(p[2]) << " " << int(p[3]);
                }
            }
        }
    }
}

TEST(DrawableImage, AFileIsReadAtASizeThatCanBeDrawn) {
    const foundation::testing::TemporaryFolder folder{"tn-drawable"};
    const auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = folder.path() + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    };
    struct Case {
        std::string path;
        int copyWidth, copyHeight;
        int tolerance;
    };
    // 40000 by 32 shrinks by four to 10000 by 8, and 33000 by 8 by four to 8250 by 2. JPEG at 0.9
    // quality may stray by up to 24 per channel, while PNG is lossless.
    const auto jpeg = JpegCodec::encode(*testing::quadrantPicture(40000, 32), 0.9f);
    const auto png = PngCodec::encode(*testing::quadrantPicture(33000, 8));
    for (const Case& c :
         {Case{write("wide.jpg", jpeg), 10000, 8, 24}, Case{write("wide.png", png), 8250, 2, 2}}) {
        SCOPED_TRACE(c.path);
        foundation::ErrorPtr error;
        const auto image = readDrawableImage(c.path, &error);
        ASSERT_TRUE(image) << (error ? error->localizedDescription() : "");
        EXPECT_EQ(image->pixelWidth(), c.copyWidth);
        EXPECT_EQ(image->pixelHeight(), c.copyHeight);
        expectQuadrants(*image, c.tolerance);
    }
    // What the readers refuse, refused the same way; too large is told apart from damaged.
    foundation::ErrorPtr error;
    // The two bytes "no" are not a picture. The file is refused, and its error is not classed as
    // too large; neither is a null error.
    EXPECT_FALSE(readDrawableImage(write("no.jpg", {'n', 'o'}), &error));
    EXPECT_FALSE(isTooLargeImageError(error));
    EXPECT_FALSE(isTooLargeImageError(nullptr));
    EXPECT_TRUE(isTooLargeImageError(tooLargeImageError(20000, 20000)));
}

}  // namespace
}  // namespace graphics
