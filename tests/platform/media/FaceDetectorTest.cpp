/*
 * Tests face detection against one portrait picture read from the test data. The checks cover a
 * single face and its landmarks, and three enlarged copies side by side, whose faces must come
 * back left to right in picture pixels. A missing model file must give an error, and a picture
 * with no faces must give an empty list without an error. The helpers build the enlarged
 * side-by-side picture that the detector searches.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/graphics/ImageFile.h"
#include "platform/media/FaceDetector.h"

using namespace media;

namespace {

graphics::ImagePtr portrait() {
    // The static local reads the file only once and every test shares it; a failed read gives null
    // every time, which each test checks before use.
    static const auto image = graphics::ImageFile::read(std::string(TN_TEST_DATA_DIR) + "/astronaut.png");
    return image;
}

// `copies` portraits side by side, each enlarged `zoom` times, in the camera's pixel layout.
graphics::ImagePtr sideBySide(const graphics::Image& one, int copies, int zoom) {
    // Converting first makes every source pixel four bytes in the same layout as the output, so
    // whole pixels can be copied with memcpy below.
    const auto bgrx = one.convertedTo(graphics::PixelFormat::BGRX);
    const int w = one.pixelWidth() * zoom, h = one.pixelHeight() * zoom;
    auto wide = graphics::Image::create(w * copies, h, graphics::PixelFormat::BGRX);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = wide->mutablePixels() + y * wide->bytesPerRow();
        // Nearest-neighbour enlargement: output row y reads source row y / zoom, so with zoom 2
        // the output rows 4 and 5 both repeat source row 2; columns use x / zoom the same way.
        const uint8_t* source = bgrx->pixels() + (y / zoom) * bgrx->bytesPerRow();
        for (int x = 0; x < w; ++x) std::memcpy(row + x * 4, source + (x / zoom) * 4, 4);
        // Only the first copy is built pixel by pixel; each further copy c is that same w * 4 byte
        // span copied to byte offset c * w * 4 of the row.
        for (int c = 1; c < copies; ++c) std::memcpy(row + size_t(c) * w * 4, row, size_t(w) * 4);
    }
    return wide;
}

bool contains(const graphics::Rect& r, graphics::Point p) {
    return r.contains(p);
}

}  // namespace

TEST(FaceDetector, FindsThePortraitFaceWithEyesAboveTheMouth) {
    const auto image = portrait();
    ASSERT_TRUE(image);
    foundation::ErrorPtr error;
    const auto faces = FaceDetector::create()->featuresInImage(*image, &error);
    ASSERT_EQ(error, nullptr);
    ASSERT_EQ(faces.size(), 1u);
    const auto& face = faces[0];
    ASSERT_TRUE(face.hasLeftEyePosition && face.hasRightEyePosition && face.hasMouthPosition);

    const float height = float(image->pixelHeight());
    // The face is in the upper half of the picture; with the origin at the bottom it has large y.
    EXPECT_GT(face.bounds.minY(), height / 2);
    EXPECT_LE(face.bounds.maxY(), height);
    EXPECT_GT(face.bounds.width(), 60);
    for (auto p : {face.leftEyePosition, face.rightEyePosition, face.mouthPosition})
        EXPECT_TRUE(contains(face.bounds, p)) << p.x << "," << p.y;
    // With the origin at the bottom, eyes above the mouth have the larger y; in x, the left eye
    // lies left of the mouth and the right eye right of it.
    EXPECT_GT(face.leftEyePosition.y, face.mouthPosition.y);
    EXPECT_GT(face.rightEyePosition.y, face.mouthPosition.y);
    EXPECT_LT(face.leftEyePosition.x, face.mouthPosition.x);
    EXPECT_GT(face.rightEyePosition.x, face.mouthPosition.x);
}

// Three copies at twice the size make a picture large enough to be searched at reduced size: all
// faces must come back left to right, each where the single portrait's face is, in picture pixels.
TEST(FaceDetector, OrdersFacesLeftToRightInPicturePixelsAtAnySearchSize) {
    const auto image = portrait();
    ASSERT_TRUE(image);
    auto detector = FaceDetector::create();
    const auto single = detector->featuresInImage(*image);
    ASSERT_EQ(single.size(), 1u);

    const auto faces = detector->featuresInImage(*sideBySide(*image, 3, 2));
    ASSERT_EQ(faces.size(), 3u);
    // This is the width of one enlarged copy, so face i should sit i copies to the right: for a
    // 100-pixel-wide portrait, face 2's centre should be near twice the single face's centre plus
    // 400.
    const float width = 2.0f * float(image->pixelWidth());
    for (size_t i = 0; i < faces.size(); ++i) {
        const float shift = width * float(i);
        EXPECT_NEAR(faces[i].bounds.midX(), 2 * single[0].bounds.midX() + shift, 24) << i;
        EXPECT_NEAR(faces[i].bounds.midY(), 2 * single[0].bounds.midY(), 24) << i;
        EXPECT_NEAR(faces[i].mouthPosition.x, 2 * single[0].mouthPosition.x + shift, 12) << i;
        EXPECT_NEAR(faces[i].mouthPosition.y, 2 * single[0].mouthPosition.y, 12) << i;
    }
}

TEST(FaceDetector, MissingModelIsAnErrorNotACrash) {
    const auto image = portrait();
    ASSERT_TRUE(image);
    foundation::ErrorPtr error;
    const auto faces =
        FaceDetector::createWithModel("/nonexistent/landmarks.dat")->featuresInImage(*image, &error);
    EXPECT_TRUE(faces.empty());
    ASSERT_NE(error, nullptr);
    // The error must name the missing path, not just report a failure.
    EXPECT_NE(error->localizedDescription().find("/nonexistent/landmarks.dat"), std::string::npos);
}

TEST(FaceDetector, PictureWithoutFacesAnswersNone) {
    auto blank = graphics::Image::create(320, 240, graphics::PixelFormat::RGBA);
    foundation::ErrorPtr error;
    EXPECT_TRUE(FaceDetector::create()->featuresInImage(*blank, &error).empty());
    EXPECT_EQ(error, nullptr);
}
