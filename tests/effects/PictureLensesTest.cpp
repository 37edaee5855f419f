/*
 * Each picture lens is made by its registered class name, and test faces are rendered through it.
 * The checks are that the face shows only where the lens's mask picture is transparent, that pan,
 * pinch and turn move the face under the hole, that duplicates start unmoved, that unloading keeps
 * the picture sources, and that a size string set before loading picks the output size. Separate
 * fixtures check the poster lens's blur and print sizes across input shapes, and how the painting
 * lenses pass orientation, rotation and flip to their overlay filter. A black-and-white lens also
 * runs through the shared lifecycle suite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "effects/CustomOverlayBlendFilter.h"
#include "effects/LSPaintingLens.h"
#include "effects/LSPictureLens.h"
#include "effects/LSQuilLens.h"
#include "effects/LinearValueMapping.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/gpu/PictureSource.h"
#include "platform/gpu/Texture.h"
#include "tests/effects/EffectLensLifecycle.h"
#include "tests/effects/EffectTestSupport.h"

namespace {

using effects::test::EffectLensLifecycleTest;
using gpu::test::Rgba;

// The expected value goes through the same mapping object instead of being written out, so it
// follows the mapping's two endpoints.
const effects::test::LensCase kBlackAndWhite[] = {
    {"LSBlackAndWhiteLens", false, true, LinearValueMapping{0.01f, 0.91f}.value(0.58f)}};
INSTANTIATE_TEST_SUITE_P(BlackAndWhiteLens, EffectLensLifecycleTest, ::testing::ValuesIn(kBlackAndWhite),
                         effects::test::lensCaseName);

// The lens's class name for the registry, and the file-name pattern that is passed unchanged to
// pictureNamed to fetch the mask.
struct PictureCase {
    const char* name;
    const char* maskPattern;
};

// gtest prints parameters with this, so failures name the lens instead of dumping the struct's
// bytes.
void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

const PictureCase kPictureLenses[] = {
    {"LSQuilLens", "quil_%@.png"},
    {"LSSorrelinaLens", "sorrelina_%@.png"},
    {"LSWibbetLens", "wibbet_%@.png"},
    {"LSAureltLens", "aurelt_%@.png"},
};

// 60 x 80 has the same 3:4 shape as the lenses' 480 x 640 output.
constexpr int kSourceW = 60, kSourceH = 80;

// Opaque uniform grey; rendering level 0 and level 255 and comparing the two shows where the face
// reaches the output.
graphics::ImagePtr plain(int level) {
    return gpu::test::makeImage(kSourceW, kSourceH, [level](int, int) {
        return Rgba{level, level, level, 255};
    });
}

// White with a black dot above the middle, where a pan, pinch or turn can bring it to the middle.
graphics::ImagePtr dotAbove() {
    // The dot is centred at (0.5, 0.35) with radius 0.07 in texture units, so on 60 x 80 it spans
    // about 4 pixels across and 5.6 down.
    return gpu::test::makeImage(kSourceW, kSourceH, [](int x, int y) {
        const float dx = effects::test::texel(x, kSourceW) - 0.5f,
                    dy = effects::test::texel(y, kSourceH) - 0.35f;
        return dx * dx + dy * dy < 0.07f * 0.07f ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
    });
}

// p is in texture units and is truncated to a pixel, e.g. (0.5, 0.5) on 480 x 640 reads pixel
// (240, 320). The result is the integer mean of r, g and b.
int brightness(const graphics::Image& image, graphics::Point p) {
    const auto c = gpu::test::pixelAt(image, int(p.x * float(image.pixelWidth())),
                                      int(p.y * float(image.pixelHeight())));
    return (c.r + c.g + c.b) / 3;
}

// The middle of the picture's hole, in texture units.
graphics::Point holeCentre(const graphics::Image& mask) {
    // Averages the centres of the pixels with alpha exactly 0; partly transparent edge pixels
    // count as picture. The mask must have at least one such pixel, since n divides the sums.
    double sx = 0, sy = 0, n = 0;
    for (int y = 0; y < mask.pixelHeight(); ++y) {
        for (int x = 0; x < mask.pixelWidth(); ++x) {
            if (gpu::test::pixelAt(mask, x, y).a != 0) continue;
            sx += x + 0.5, sy += y + 0.5, n += 1;
        }
    }
    return {float(sx / n / mask.pixelWidth()), float(sy / n / mask.pixelHeight())};
}

class PictureLensTest : public gpu::test::GlTest, public ::testing::WithParamInterface<PictureCase> {
protected:
    // Null when the name is not registered or the made lens is not an LSPictureLens; callers
    // assert on that.
    std::shared_ptr<LSPictureLens> make() {
        return std::dynamic_pointer_cast<LSPictureLens>(
            foundation::ClassRegistry::shared().make<LSLens>(GetParam().name));
    }
    // How much the lens shrinks the face: the painting's ratio, 1 for the poster.
    static float sourceRatio(const LSLens& lens) {
        // Painting lenses report their overlay filter's ratio, e.g. 2 for LSWibbetLens in the
        // hooks test below; every other lens counts as 1.
        const auto painting = dynamic_cast<const LSPaintingLens*>(&lens);
        return painting ? painting->overlayFilter()->sourceRatio() : 1.0f;
    }
};

TEST_P(PictureLensTest, ShowsTheFaceOnlyThroughTheHoleAtItsOwnSize) {
    auto lens = make();
    ASSERT_TRUE(lens) << GetParam().name << " cannot be made by name";
    EXPECT_EQ(lens->className(), GetParam().name);
    EXPECT_FALSE(lens->isFaceDetectionSupported());
    EXPECT_FALSE(lens->singleValueChangable());
    EXPECT_TRUE(lens->shouldReceiveGestures() && lens->shouldKeepLensSize() &&
                lens->takeRenderedBufferForCamera() && lens->adjustingPositionRequired() &&
                lens->flipHorizontalWhenAfterEffect());
    EXPECT_EQ(lens->sizeString(), "");
    EXPECT_TRUE(lens->size().isEmpty());
    EXPECT_FALSE(lens->gestureTarget());

    // Before this first render the size is empty and there is no gesture target; the render is
    // what brings in the 480 x 640 size checked next.
    auto dark = effects::test::renderThroughLens(*lens, plain(0));
    auto light = effects::test::renderThroughLens(*lens, plain(255));
    ASSERT_TRUE(dark && light);
    EXPECT_EQ(lens->sizeString(), "480x640");
    EXPECT_EQ(lens->size(), (graphics::Size{480, 640}));
    const auto mask = lens->pictureNamed(GetParam().maskPattern);
    ASSERT_TRUE(mask);
    ASSERT_EQ(dark->pixelWidth(), 480);
    ASSERT_EQ(dark->pixelHeight(), 640);
    // Every third pixel in each direction, 160 x 214 samples. Opaque mask pixels must match the
    // mask within 2 levels in both renders. Hole pixels must be more than 60 summed levels lighter
    // in the light render. Alpha between 1 and 254 blends and is skipped.
    int opaque = 0, holes = 0;
    for (int y = 0; y < 640; y += 3) {
        for (int x = 0; x < 480; x += 3) {
            const Rgba m = gpu::test::pixelAt(*mask, x, y), d = gpu::test::pixelAt(*dark, x, y),
                       l = gpu::test::pixelAt(*light, x, y);
            if (m.a == 255) {
                ++opaque;
                ASSERT_TRUE(std::abs(d.r - m.r) <= 2 && std::abs(d.g - m.g) <= 2 &&
                            std::abs(d.b - m.b) <= 2 && std::abs(l.r - m.r) <= 2 &&
                            std::abs(l.g - m.g) <= 2 && std::abs(l.b - m.b) <= 2)
                    << "the face shows at (" << x << "," << y << ") where the picture is opaque";
            } else if (m.a == 0) {
                ++holes;
                ASSERT_GT((l.r + l.g + l.b) - (d.r + d.g + d.b), 60)
                    << "no face in the hole at " << x << "," << y;
            }
        }
    }
    // Guards against a mask that is almost all hole or all picture, where the loop above would
    // prove little.
    EXPECT_GT(holes, 300);
    EXPECT_GT(opaque, 5 * holes);
}

TEST_P(PictureLensTest, PanPinchAndTurnBringTheFaceUnderTheHole) {
    auto lens = make();
    ASSERT_TRUE(lens);
    // The gesture target exists only once the lens is loaded.
    lens->forcelyLoadLens();
    // A library picture, as the pictures' holes are placed for.
    lens->setFlipSizeForRatio(true);
    const auto centre = holeCentre(*lens->pictureNamed(GetParam().maskPattern));
    const auto target = lens->gestureTarget();
    ASSERT_TRUE(target);
    // The dot is 0.15 of the face's height above its middle, and the lens shrinks the face.
    const float ratio = sourceRatio(*lens);
    auto shown = effects::test::renderThroughLens(*lens, dotAbove());
    ASSERT_TRUE(shown);
    // Unmoved, the dot lies 0.15 above the middle, so the hole centre shows white.
    EXPECT_GT(brightness(*shown, centre), 150);
    // The pan is divided by the ratio because the lens shrinks the face. With ratio 2 it is
    // -0.075; for the poster it is -0.15.
    target->setTranslation({0, -0.15f / ratio});
    shown = effects::test::renderThroughLens(*lens, dotAbove());
    EXPECT_LT(brightness(*shown, centre), 100) << "the pan did not bring the dot under the hole";

    // Only lenses with ratio 1 go on; the others stop after the pan.
    if (ratio != 1.0f) return;
    // The poster's hole is in the middle, where pinch and turn hold still.
    target->setTranslation({0, 0});
    // Scaling about the middle doubles the dot's offset, from 0.15 to 0.3 above the middle, so it
    // lands at y 0.2 while the middle stays white.
    target->setScale(2);
    shown = effects::test::renderThroughLens(*lens, dotAbove());
    EXPECT_LT(brightness(*shown, {0.5f, 0.2f}), 100) << "the pinch did not bring the dot there";
    EXPECT_GT(brightness(*shown, {0.5f, 0.5f}), 150);
    target->setScale(1);
    // A half turn mirrors the offset, taking the dot from 0.35 to 0.65.
    target->setRotation(float(M_PI));
    shown = effects::test::renderThroughLens(*lens, dotAbove());
    EXPECT_LT(brightness(*shown, {0.5f, 0.65f}), 100) << "the turn did not bring the dot there";
    EXPECT_GT(brightness(*shown, {0.5f, 0.35f}), 150);
}

TEST_P(PictureLensTest, DuplicatesStartUnmovedAndUnloadingKeepsThePictures) {
    auto lens = make();
    ASSERT_TRUE(lens);
    lens->forcelyLoadLens();
    // The gesture target is moved in all three ways, so the copy's identity values below cannot be
    // defaults that were never changed.
    lens->gestureTarget()->setTranslation({0.3f, 0.1f});
    lens->gestureTarget()->setScale(0.4f);
    lens->gestureTarget()->setRotation(1);
    // The gestures move the poster's last filter, or the painting's first.
    const auto& filters = lens->multipleFilters();
    const auto moved = std::dynamic_pointer_cast<gpu::Filter>(lens->gestureTarget());
    EXPECT_EQ(moved, dynamic_cast<LSPaintingLens*>(lens.get()) ? filters.back() : filters.front());

    // The copy comes back loaded, but its gesture target starts at identity no matter how the
    // original was moved.
    auto copy = std::dynamic_pointer_cast<LSPictureLens>(lens->duplicate());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->className(), GetParam().name);
    EXPECT_TRUE(copy->isLoaded());
    ASSERT_TRUE(copy->gestureTarget());
    EXPECT_EQ(copy->gestureTarget()->translation(), (graphics::Point{0, 0}));
    EXPECT_FLOAT_EQ(copy->gestureTarget()->scale(), 1);
    EXPECT_FLOAT_EQ(copy->gestureTarget()->rotation(), 0);
    auto out = effects::test::renderThroughLens(*copy, dotAbove());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->pixelWidth(), 480);

    // Unloading drops the gesture target, but the checks below require the picture sources and the
    // painting's overlay filter to survive.
    lens->unloadLens();
    EXPECT_FALSE(lens->isLoaded());
    EXPECT_FALSE(lens->gestureTarget());
    if (auto poster = dynamic_cast<LSQuilLens*>(lens.get())) {
        EXPECT_TRUE(poster->pictureSource());
    } else {
        auto painting = dynamic_cast<LSPaintingLens*>(lens.get());
        EXPECT_TRUE(painting->maskPictureSource() && painting->overlayPictureSource() &&
                    painting->overlayFilter());
    }
    // Loaded again, unmoved.
    EXPECT_TRUE(effects::test::renderThroughLens(*lens, dotAbove()));
    // The render reloads the lens, and the scale of 0.4 set before unloading is gone.
    EXPECT_FLOAT_EQ(lens->gestureTarget()->scale(), 1);
}

TEST_P(PictureLensTest, ASizeStringSetBeforeLoadingPicksThePicturesOfThatSize) {
    auto lens = make();
    ASSERT_TRUE(lens);
    // Set before any load; the output takes 150 x 200, while size() stays empty because only
    // loading sets it.
    lens->setSizeString("150x200");
    auto out = effects::test::renderThroughLens(*lens, plain(255));
    ASSERT_TRUE(out);
    EXPECT_EQ(lens->sizeString(), "150x200");
    // Only loading sets the default size.
    EXPECT_TRUE(lens->size().isEmpty());
    EXPECT_EQ(out->pixelWidth(), 150);
    EXPECT_EQ(out->pixelHeight(), 200);
}

INSTANTIATE_TEST_SUITE_P(PictureLenses, PictureLensTest, ::testing::ValuesIn(kPictureLenses),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             // The class names are plain letters, which gtest accepts as test-name
                             // suffixes.
                             return std::string(info.param.name);
                         });

class PosterLensTest : public gpu::test::GlTest {};

// Held to its own size, the poster lens blurs and prints the face at the size that covers it in the
// face's own shape, and blurs it by the same number of those pixels, however many pixels the camera
// or the photo has: the print's grain and the blur stay as they are, and the face keeps its shape.
TEST_F(PosterLensTest, HeldToItsSizeItBlursAndPrintsAtThatScaleWhateverTheResolution) {
    auto lens = LSQuilLens::create();
    lens->forcelyLoadLens();
    // The output is fixed at 48 x 64, whatever the input's size.
    lens->forceProcessingAtSize({48, 64});
    const auto filters = lens->multipleFilters();
    // Index 1 is the blur and index 2 the print.
    ASSERT_EQ(filters.size(), 3u);
    const auto blur = filters[1], print = filters[2];
    // Black left of the middle, white right of it.
    const auto edge = [](int w, int h) {
        return gpu::test::makeImage(w, h, [w](int x, int) {
            return x < w / 2 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
        });
    };
    struct Case {
        const char* shape;
        int width, height;
        graphics::Size covering;
    };
    // The covering size is the smallest size of the input's shape that covers 48 x 64, rounded.
    // For 4:3, 64 * 160 / 120 = 85.3 gives 85. For 16:9, 64 * 16 / 9 = 113.8 gives 114. For 1:4,
    // 48 * 4 = 192.
    const Case cases[] = {{"4:3", 160, 120, {85, 64}},
                          {"4:3 at twice the pixels", 320, 240, {85, 64}},
                          {"16:9", 320, 180, {114, 64}},
                          {"3:4", 90, 120, {48, 64}},
                          {"1:4", 30, 120, {48, 192}}};
    std::vector<int> profile4x3;
    // The blur stays prepared through the whole loop, so its output can be read back after each
    // render, and it is released after the loop.
    blur->prepareForImageCapture();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const auto out = effects::test::renderThroughLens(*lens, edge(c.width, c.height));
        ASSERT_TRUE(out);
        EXPECT_EQ(out->pixelWidth(), 48);
        EXPECT_EQ(out->pixelHeight(), 64);
        ASSERT_TRUE(print->outputTexture());
        EXPECT_EQ(print->outputTexture()->width(), int(c.covering.width));
        EXPECT_EQ(print->outputTexture()->height(), int(c.covering.height));
        auto blurred = blur->newImageFromCurrentlyProcessedOutput();
        ASSERT_TRUE(blurred);
        ASSERT_EQ(blurred->pixelWidth(), int(c.covering.width));
        // Only the two 4:3 cases share the 85 x 64 size, so only their profiles are compared.
        if (c.covering != graphics::Size{85, 64}) continue;
        // Across the edge, along the middle row: the same grey ramp at either resolution.
        std::vector<int> profile;
        // Row 32 is the middle of 64.
        for (int x = 0; x < 85; ++x) profile.push_back(gpu::test::pixelAt(*blurred, x, 32).r);
        // The read-back image is released before the next render.
        blurred.reset();
        if (profile4x3.empty()) {
            profile4x3 = profile;
            continue;
        }
        // Within 4 levels: the blur spreads over the same number of covering pixels at 160 x 120
        // and at 320 x 240.
        for (int x = 0; x < 85; ++x) EXPECT_NEAR(profile[x], profile4x3[x], 4) << "at " << x;
    }
    blur->deprepareForImageCapture();
}

class PaintingLensHooksTest : public gpu::test::GlTest {};

TEST_F(PaintingLensHooksTest, OrientationAndFlipReachTheOverlayFilterAndThePaintingKeepsItsPlace) {
    struct Row {
        const char* name;
        graphics::Point move;
        float ratio;
    };
    // The overlay filter's expected source move and source ratio for each painting lens.
    const Row rows[] = {{"LSSorrelinaLens", {0.15f, -0.125f}, 1.15f},
                        {"LSWibbetLens", {-0.07f, 0.21f}, 2.0f},
                        {"LSAureltLens", {0.2f, 0.1f}, 1.5f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto lens = std::dynamic_pointer_cast<LSPaintingLens>(
            foundation::ClassRegistry::shared().make<LSLens>(row.name));
        ASSERT_TRUE(lens);
        lens->setFlipSizeForRatio(true);  // nothing to reach yet
        lens->forcelyLoadLens();
        auto blend = lens->overlayFilter();
        ASSERT_TRUE(blend);
        EXPECT_EQ(blend->sourceMove(), row.move);
        EXPECT_FLOAT_EQ(blend->sourceRatio(), row.ratio);
        EXPECT_TRUE(blend->flipSizeRatio()) << "upright frames from the load on";
        EXPECT_EQ(lens->overlayPictureSource()->outputImageSize(), (graphics::Size{480, 640}));
        // The painting has arrived and will not change size again; the lens took the upright
        // frames' form at its load, so the ratio is the painting's own from the start.
        gpu::GlQueue::shared().runSync([] {});
        // 640 / 480 is about 1.333.
        EXPECT_EQ(blend->sizeRatio(), (graphics::Point{640.0f / 480, 1}));
        // Setting the flip a second time changes neither the flag nor the ratio.
        lens->setFlipSizeForRatio(true);
        EXPECT_TRUE(blend->flipSizeRatio());
        EXPECT_EQ(blend->sizeRatio(), (graphics::Point{640.0f / 480, 1}));
        // Orientation 3 reaches both the blend filter and the lens's input orientation.
        lens->setOrientation(3);
        EXPECT_EQ(blend->orientation(), 3);
        EXPECT_EQ(lens->inputOrientation(), 3);
        // The rotation goes to the blend's second input only; its first input stays unrotated.
        lens->setInputRotation(gpu::Rotation::RotateRight);
        EXPECT_EQ(blend->secondInputRotation(), gpu::Rotation::RotateRight);
        EXPECT_EQ(blend->inputRotation(), gpu::Rotation::None) << "the painting turned with the camera";
        // Runs the chain once with these settings; nothing about its output is checked.
        lens->processImage();
    }
}

}  // namespace
