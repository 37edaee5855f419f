#include <gtest/gtest.h>

#include <fstream>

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

bool near(Rgb a, Rgb b, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

// Every pixel of the copy shows the quadrant it comes from, across the seams between the tiles it was
// drawn in, and the copy can be drawn.
void expectQuadrants(const Image& copy, int tolerance) {
    const auto rgba = copy.convertedTo(PixelFormat::RGBA);
    const int w = rgba->pixelWidth(), h = rgba->pixelHeight();
    for (int y : {0, h - 1}) {
        for (int x = 0; x < w; ++x) {
            // Pixels on the halves' boundary mix both.
            if (std::abs(2 * x + 1 - w) <= 2) continue;
            const bool right = 2 * x >= w, bottom = 2 * y >= h;
            const Rgb want = !bottom ? (right ? Rgb{0, 255, 0} : Rgb{255, 0, 0})
                                     : (right ? Rgb{255, 255, 255} : Rgb{0, 0, 255});
            const uint8_t* p = rgba->pixels() + size_t(y) * rgba->bytesPerRow() + size_t(x) * 4;
            ASSERT_TRUE(near({p[0], p[1], p[2]}, want, tolerance)) << "at " << x << "," << y;
        }
    }
    EXPECT_TRUE(DrawingContext::createBitmapContext(w, h, false));
}

TEST(DrawableImage, APictureLongerThanCanBeDrawnIsShrunkByAPowerOfTwoKeepingItsLook) {
    struct Case {
        int width, height;
        int copyWidth, copyHeight;
    };
    for (const Case& c : {Case{40000, 16, 10000, 4}, Case{16, 40000, 4, 10000}, Case{65500, 8, 16375, 2},
                          Case{30000, 8, 15000, 4}, Case{70000, 16, 8750, 2}}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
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
    EXPECT_EQ(shrinkToDrawable(drawable), drawable);
    EXPECT_FALSE(shrinkToDrawable(nullptr));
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
    EXPECT_FALSE(readDrawableImage(write("no.jpg", {'n', 'o'}), &error));
    EXPECT_FALSE(isTooLargeImageError(error));
    EXPECT_FALSE(isTooLargeImageError(nullptr));
    EXPECT_TRUE(isTooLargeImageError(tooLargeImageError(20000, 20000)));
}

}  // namespace
}  // namespace graphics
