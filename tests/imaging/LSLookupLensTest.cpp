/*
 * Tests LSLookupLens and its catalogue subclasses. Each lens builds a chain of optional crop, blur
 * and vignette stages around a colour lookup filter whose second input is a lookup image. Tests
 * check the stage order for every switch setting, which setters unload the chain, how the blur
 * circle reaches the filter through the GL queue, how sizes are forwarded from a camera, and the
 * identifiers, titles and duplication. The pixel tests compare live and still output against
 * lookup images built here: 512 x 512 images of 8 x 8 tiles of 64 x 64, where red and green index
 * within a tile and blue picks the tile.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "imaging/LSBrunetkaLens.h"
#include "imaging/LSLensCenter.h"
#include "imaging/LSLookupLens.h"
#include "imaging/LSSimpleLookupLens.h"
#include "platform/gpu/CameraSource.h"
#include "platform/graphics/ImageFile.h"
#include "platform/media/CameraDescriptor.h"
#include "tests/imaging/QueueHolder.h"
#include "tests/platform/gpu/GpuTestSupport.h"

namespace {

using gpu::test::Rgba;

// A lookup lens over a lookup image made by the test.
class TestLookupLens : public LSLookupLens {
    TN_OBJECT(TestLookupLens, LSLookupLens);

public:
    // The constructor is protected, so lenses are made here, which also stores the lookup image
    // that lookupImage returns.
    static std::shared_ptr<TestLookupLens> make(graphics::ImagePtr lookup) {
        auto lens = std::shared_ptr<TestLookupLens>(new TestLookupLens());
        lens->lookup_ = std::move(lookup);
        return lens;
    }
    graphics::ImagePtr lookupImage() const override { return lookup_; }

protected:
    TestLookupLens() = default;
    // Duplicates are built through this, so a copy keeps the same test lookup image rather than
    // falling back to the base class's image.
    std::shared_ptr<LSLens> newInstance() const override { return make(lookup_); }

private:
    graphics::ImagePtr lookup_;
};

// A 512 x 512 lookup: `colour(r, g, b)` for the lattice levels 0-63.
graphics::ImagePtr makeLookup(const std::function<Rgba(int, int, int)>& colour) {
    // The pixel at (x, y) holds the lattice point r = x % 64, g = y % 64, b = (y / 64) * 8 + x /
    // 64. For example, (130, 70) is r 2, g 6, blue tile 10.
    return gpu::test::makeImage(512, 512,
                                [&](int x, int y) { return colour(x % 64, y % 64, (y / 64) * 8 + x / 64); });
}

int level(int v) {
    // Scales a lattice level from 0–63 to 0–255 with rounding: 63 gives 255, and 32 gives 129.52,
    // which rounds to 130.
    return int(std::lround(v * 255.0 / 63));
}

graphics::ImagePtr identityLookup() {
    // Each lattice point maps to its own colour, so the lookup should leave colours nearly as they
    // are.
    return makeLookup([](int r, int g, int b) { return Rgba{level(r), level(g), level(b), 255}; });
}

graphics::ImagePtr invertingLookup() {
    // Each channel maps to 255 minus its level, inverting the colour.
    return makeLookup([](int r, int g, int b) {
        return Rgba{255 - level(r), 255 - level(g), 255 - level(b), 255};
    });
}

Rgba sample(int x, int y) {
    // A fixed, varied test pattern that is always opaque: (0, 0) is (7, 19, 0) and (1, 2) is (60,
    // 101, 63).
    return {(x * 53 + 7) % 256, (y * 41 + 19) % 256, (x * 17 + y * 23) % 256, 255};
}

// The picture through the lens's live chain, as the camera's frames go.
graphics::ImagePtr renderLive(LSLens& lens, const graphics::ImagePtr& input) {
    // The picture feeds the lens's source at index 0 and the lens is told the picture's size. The
    // destination is prepared so that its output can be read back after one synchronous pass.
    auto picture = gpu::PictureSource::create(input);
    picture->addTarget(lens.sourceTarget(), 0);
    lens.setInputSize(picture->outputImageSize(), 0);
    lens.processImage();
    lens.destinationTarget()->prepareForImageCapture();
    picture->synchronizedProcessImage();
    auto image = lens.destinationTarget()->newImageFromCurrentlyProcessedOutput();
    // The picture is unlinked so that the lens's chain is free for the next render or still.
    // Callers release the returned image before the lens renders again.
    picture->removeAllTargets();
    return image;
}

std::vector<std::string> classNames(const LSLens& lens) {
    std::vector<std::string> names;
    // The class names of the chain's stages in order, which the tests compare with the expected
    // order.
    for (const auto& filter : lens.multipleFilters()) names.push_back(filter->className());
    return names;
}

class LSLookupLensTest : public gpu::test::GlTest {};

// An inverting lens with every stage on and its sharp circle off the middle.
std::shared_ptr<TestLookupLens> fullChainLens(bool vignetteBeforeLookup, graphics::Point blurCenter) {
    auto lens = TestLookupLens::make(invertingLookup());
    lens->setUseCropFilter(true);
    lens->setUseBlurFilter(true);
    lens->setUseVignetteFilter(true);
    lens->setVignetteBeforeLookup(vignetteBeforeLookup);
    lens->setBlurCenter(blurCenter);
    lens->setBlurRadius(0.3f);
    return lens;
}

TEST_F(LSLookupLensTest, ChainHasItsStagesInFixedOrderForEverySwitchCombination) {
    // The four bits stand for crop (1), blur (2), vignette (4) and vignette-before-lookup (8). For
    // example, 13 expects Crop, Vignette, ColorLookup, and 5 expects Crop, ColorLookup, Vignette.
    for (int bits = 0; bits < 16; ++bits) {
        const bool crop = bits & 1, blur = bits & 2, vignette = bits & 4, before = bits & 8;
        SCOPED_TRACE(testing::Message() << "crop " << crop << " blur " << blur << " vignette " << vignette
                                        << " before " << before);
        auto lens = TestLookupLens::make(identityLookup());
        lens->setUseCropFilter(crop);
        lens->setUseBlurFilter(blur);
        lens->setUseVignetteFilter(vignette);
        lens->setVignetteBeforeLookup(before);
        lens->setVignetteStart(0.2f);
        lens->setVignetteEnd(0.9f);
        // Builds the chain now, so the store-only setters above take effect.
        lens->forcelyLoadLens();

        std::vector<std::string> expected;
        if (crop) expected.push_back("CropFilter");
        if (blur) expected.push_back("UltraBlurFilter");
        if (vignette && before) expected.push_back("VignetteFilter");
        expected.push_back("ColorLookupFilter");
        if (vignette && !before) expected.push_back("VignetteFilter");
        EXPECT_EQ(classNames(*lens), expected);

        const auto& chain = lens->multipleFilters();
        ASSERT_FALSE(chain.empty());
        EXPECT_EQ(lens->sourceTarget(), chain.front());
        EXPECT_EQ(lens->destinationTarget(), chain.back());
        EXPECT_FALSE(lens->singleFilter());
        // Each stage has exactly one target, the next stage, fed at texture index 0.
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            ASSERT_EQ(chain[i]->targets().size(), 1u);
            EXPECT_EQ(chain[i]->textureIndexOfTarget(chain[i + 1]), 0);
        }
        // The lookup image enters the lookup filter as its second input, at index 1.
        EXPECT_EQ(lens->lookupImageSource()->textureIndexOfTarget(lens->lookupFilter()), 1);
        EXPECT_EQ(bool(lens->cropFilter()), crop);
        EXPECT_EQ(bool(lens->blurFilter()), blur);
        EXPECT_EQ(bool(lens->vignetteFilter()), vignette);
        if (vignette) {
            EXPECT_FLOAT_EQ(lens->vignetteFilter()->vignetteStart(), 0.2f);
            EXPECT_FLOAT_EQ(lens->vignetteFilter()->vignetteEnd(), 0.9f);
        }
        if (crop) {
            // The expected region keeps the full width and drops the top and bottom eighths,
            // leaving the middle 0.75 of the height.
            EXPECT_EQ(lens->cropFilter()->cropRegion(), graphics::Rect::make(0, 0.125f, 1, 0.75f));
        }
    }
}

TEST_F(LSLookupLensTest, ASwitchUnloadsOnlyWhenItChanges) {
    using Setter = void (LSLookupLens::*)(bool);
    const std::vector<std::pair<const char*, Setter>> switches = {
        {"crop", &LSLookupLens::setCropFilterOn},
        {"vignette", &LSLookupLens::setVignetteFilterOn},
        {"blur", &LSLookupLens::setBlurFilterOn},
    };
    for (const auto& [name, set] : switches) {
        SCOPED_TRACE(name);
        auto lens = TestLookupLens::make(identityLookup());
        const auto first = lens->sourceTarget();
        ((*lens).*set)(false);
        EXPECT_TRUE(lens->isLoaded());
        EXPECT_EQ(lens->sourceTarget(), first);
        ((*lens).*set)(true);
        EXPECT_FALSE(lens->isLoaded());
        lens->forcelyLoadLens();
        EXPECT_EQ(lens->multipleFilters().size(), 2u);
    }
    // Store-only setters leave a loaded chain alone.
    auto lens = TestLookupLens::make(identityLookup());
    lens->forcelyLoadLens();
    // setUseCropFilter only stores the setting: the loaded chain keeps its single filter until the
    // next load.
    lens->setUseCropFilter(true);
    EXPECT_TRUE(lens->isLoaded());
    EXPECT_EQ(lens->multipleFilters().size(), 1u);
}

TEST_F(LSLookupLensTest, BlurCircleReachesTheBlurFilterAndOutlivesUnloading) {
    auto lens = TestLookupLens::make(identityLookup());
    // No blur input size is recorded before the lens has seen one.
    EXPECT_EQ(lens->getBlurFilterInputSize(), (graphics::Size{}));
    lens->setBlurCenter({0.25f, 0.7f});
    lens->setBlurRadius(0.4f);
    gpu::GlQueue::shared().runSync([] {});  // the circle is applied there
    ASSERT_TRUE(lens->blurFilter());
    EXPECT_FLOAT_EQ(lens->blurFilter()->excludeCircleRadius(), 0.4f);
    // In this test a radius of 0.4 gives an excluded blur size of 0.25, and the blur size is 2.
    EXPECT_FLOAT_EQ(lens->blurFilter()->excludeBlurSize(), 0.25f);
    EXPECT_EQ(lens->blurFilter()->excludeCirclePoint(), (graphics::Point{0.25f, 0.7f}));
    EXPECT_FLOAT_EQ(lens->blurFilter()->blurSize(), 2.0f);

    // Turning blur on is a change, so the lens unloads and its blur filter is dropped. The reload
    // then applies the stored centre and radius to the new filter.
    lens->setBlurFilterOn(true);  // unloads, dropping the blur filter
    EXPECT_FALSE(lens->blurFilter());
    lens->forcelyLoadLens();
    ASSERT_TRUE(lens->blurFilter());
    EXPECT_FLOAT_EQ(lens->blurFilter()->excludeCircleRadius(), 0.4f);
    EXPECT_EQ(lens->blurFilter()->excludeCirclePoint(), (graphics::Point{0.25f, 0.7f}));
    lens->setBlurFilterInputSize({300, 400});
    EXPECT_EQ(lens->getBlurFilterInputSize(), (graphics::Size{300, 400}));
}

// A frame as the camera hands it on, without a device: through the frame slot to the GL queue.
void deliverCameraFrame(gpu::CameraSource& camera, const graphics::ImagePtr& image) {
    // Sends the frame with timestamp 0; the empty synchronous run then waits until the GL queue
    // has handled it.
    camera.captureOutput(camera.getVideoOutput(), {image, 0});
    gpu::GlQueue::shared().runSync([] {});
}

TEST_F(LSLookupLensTest, RepeatedSizesStopAtTheLensUntilItIsAttachedAgain) {
    media::CameraSelection::setOption("test");
    auto camera = gpu::CameraSource::create();
    auto lens = TestLookupLens::make(identityLookup());
    // As the camera screen wires a lens: it listens to the camera, and its chain takes the frames.
    const auto attach = [&] {
        camera->addTarget(lens);
        camera->addTarget(lens->sourceTarget(), 0);
    };
    const auto detach = [&] {
        camera->removeTarget(lens);
        camera->removeTarget(lens->sourceTarget());
        // Unloading is part of detaching, and it is what lets the next attach report the frame
        // size again.
        lens->unloadLens();
    };
    const auto frame = gpu::test::makeImage(64, 36, sample);

    attach();
    deliverCameraFrame(*camera, frame);
    EXPECT_EQ(lens->inputSize(), (graphics::Size{64, 36}));
    EXPECT_FLOAT_EQ(lens->longSide(), 64);
    // The base would take every frame's size; the lookup lens has already seen this one.
    lens->setInputSize(graphics::Size{});
    deliverCameraFrame(*camera, frame);
    EXPECT_EQ(lens->inputSize(), (graphics::Size{}));

    // Detached and attached again, as after every shot: the lens hears the frames' size again.
    detach();
    EXPECT_EQ(lens->inputSize(), (graphics::Size{}));
    attach();
    deliverCameraFrame(*camera, frame);
    EXPECT_EQ(lens->inputSize(), (graphics::Size{64, 36}));
    detach();
}

// The blur guide moves the circle while frames render on the GL queue: the move is stored and
// queued, and the call returns without waiting for the frame.
TEST_F(LSLookupLensTest, MovingTheBlurCircleDoesNotWaitForTheGlQueue) {
    auto lens = TestLookupLens::make(identityLookup());
    lens->setUseBlurFilter(true);
    lens->forcelyLoadLens();
    const auto blur = lens->blurFilter();
    ASSERT_TRUE(blur);
    {
        // Holds the GL queue busy, standing in for a frame being rendered, while the setters run
        // on this thread.
        imaging::test::QueueHolder frameBeingRendered;
        lens->setBlurCenter({0.3f, 0.65f});
        lens->setBlurRadius(0.2f);
        // The new centre can be read back at once, before the queue has run.
        EXPECT_EQ(lens->getBlurCenterValue(), (graphics::Point{0.3f, 0.65f}));
        EXPECT_TRUE(frameBeingRendered.release()) << "moving the circle waited for the GL queue";
    }
    // Only after the queue is released and drained does the filter show the move; here a radius of
    // 0.2 gives an excluded blur size of 0.125.
    gpu::GlQueue::shared().runSync([] {});
    EXPECT_EQ(lens->blurFilter(), blur);
    EXPECT_EQ(blur->excludeCirclePoint(), (graphics::Point{0.3f, 0.65f}));
    EXPECT_FLOAT_EQ(blur->excludeCircleRadius(), 0.2f);
    EXPECT_FLOAT_EQ(blur->excludeBlurSize(), 0.125f);
}

TEST_F(LSLookupLensTest, IdentifiersAndTitles) {
    auto cool = LSSimpleLookupLens::createWithImageName("lookup_f_cool.png");
    // A catalogue lens's identifier is the class name and the image name joined by a colon; its
    // title is the image name until setTitle replaces it.
    EXPECT_EQ(cool->identifyString(), "LSSimpleLookupLens:lookup_f_cool.png");
    EXPECT_EQ(cool->title(), "lookup_f_cool.png");
    EXPECT_FALSE(cool->vignetteBeforeLookup());
    cool->setTitle("Cool");
    EXPECT_EQ(cool->title(), "Cool");
    EXPECT_TRUE(
        LSSimpleLookupLens::createWithImageNameVignetteBeforeLookup("x.png", true)->vignetteBeforeLookup());
    EXPECT_EQ(LSSimpleLookupLens::create()->identifyString(), "");

    auto brunk = LSBrunetkaLens::create();
    EXPECT_EQ(brunk->identifyString(), "brunetka");
    EXPECT_EQ(brunk->title(), "Brunk");
    EXPECT_TRUE(brunk->lookupImage());
    // The base class supplies a lookup image of its own.
    EXPECT_TRUE(LSLookupLens::create()->lookupImage());

    for (const std::shared_ptr<LSLookupLens>& lens :
         {std::shared_ptr<LSLookupLens>(cool), std::shared_ptr<LSLookupLens>(brunk)}) {
        EXPECT_FALSE(lens->isFaceDetectionSupported());
        EXPECT_FALSE(lens->singleValueChangable());
        EXPECT_FALSE(lens->takeRenderedBufferForCamera());
        EXPECT_TRUE(lens->enabled());
    }
}

TEST_F(LSLookupLensTest, DuplicatesKeepTheLookAndTakeTheSwitchesFromWhereTheyAreGiven) {
    auto prototype =
        LSSimpleLookupLens::createWithImageNameInitialBlock("lookup_f_cool.png", [](const auto& lens) {
            lens->setTitle("Cool");
            lens->setVignetteBeforeLookup(true);
            lens->setVignetteStart(0.2f);
            lens->setVignetteEnd(0.9f);
        });
    auto current = LSSimpleLookupLens::createWithImageName("lookup_f_sepia.png");
    current->setUseCropFilter(true);
    current->setUseBlurFilter(true);
    current->setBlurCenter({0.3f, 0.7f});
    current->setBlurRadius(0.4f);

    auto expectLook = [](const std::shared_ptr<LSLens>& made, const char* image, const char* title,
                         bool before) {
        auto lens = std::dynamic_pointer_cast<LSSimpleLookupLens>(made);
        ASSERT_TRUE(lens);
        EXPECT_EQ(lens->imageName(), image);
        EXPECT_EQ(lens->title(), title);
        EXPECT_EQ(lens->vignetteBeforeLookup(), before);
        EXPECT_TRUE(lens->isLoaded());
    };

    // The camera screen's choice of another lens: the prototype's look, the current lens's switches.
    auto chosen = prototype->duplicateWithCopyingConfigurationsOfLens(*current);
    expectLook(chosen, "lookup_f_cool.png", "Cool", true);
    auto chosenLens = std::dynamic_pointer_cast<LSLookupLens>(chosen);
    EXPECT_FLOAT_EQ(chosenLens->vignetteStart(), 0.2f);
    EXPECT_FLOAT_EQ(chosenLens->vignetteEnd(), 0.9f);
    EXPECT_EQ(classNames(*chosen),
              (std::vector<std::string>{"CropFilter", "UltraBlurFilter", "ColorLookupFilter"}));
    EXPECT_EQ(chosenLens->getBlurCenterValue(), (graphics::Point{0.3f, 0.7f}));
    EXPECT_FLOAT_EQ(chosenLens->blurFilter()->excludeCircleRadius(), 0.4f);

    // A plain duplicate copies its own switches and circle.
    auto copy = current->duplicate();
    expectLook(copy, "lookup_f_sepia.png", "lookup_f_sepia.png", false);
    EXPECT_EQ(classNames(*copy),
              (std::vector<std::string>{"CropFilter", "UltraBlurFilter", "ColorLookupFilter"}));
    EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<LSLookupLens>(copy)->getBlurRadiusValue(), 0.4f);

    // A block that answers true sets the switches itself.
    auto handled = current->duplicateWithInitialBlock([](const std::shared_ptr<LSLens>& lens) {
        if (auto lookup = std::dynamic_pointer_cast<LSLookupLens>(lens)) lookup->setUseVignetteFilter(true);
        return true;
    });
    expectLook(handled, "lookup_f_sepia.png", "lookup_f_sepia.png", false);
    EXPECT_EQ(classNames(*handled), (std::vector<std::string>{"ColorLookupFilter", "VignetteFilter"}));
}

// --- pixels ---

TEST_F(LSLookupLensTest, LookupMapsColours) {
    // 16 x 16 of the sample pattern, so that the lookup's output can be checked pixel by pixel.
    const auto input = gpu::test::makeImage(16, 16, sample);
    struct Case {
        const char* name;
        graphics::ImagePtr lookup;
        std::function<Rgba(int, int)> expected;
    };
    const Case cases[] = {
        {"identity", identityLookup(), sample},
        {"invert", invertingLookup(),
         [](int x, int y) {
             const Rgba c = sample(x, y);
             return Rgba{255 - c.r, 255 - c.g, 255 - c.b, 255};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto lens = TestLookupLens::make(c.lookup);
        auto out = lens->newCGImageByFilteringCGImage(input, graphics::ImageOrientation::Left);
        ASSERT_TRUE(out);
        // The orientation is the caller's to attach.
        EXPECT_EQ(out->orientation(), graphics::ImageOrientation::Up);
        gpu::test::expectImageNear(*out, 16, 16, c.expected);
        // Still filtering on a lens with no switches on leaves a chain of just the lookup filter.
        EXPECT_EQ(lens->multipleFilters().size(), 1u);
    }
}

TEST_F(LSLookupLensTest, BlueBetweenTwoTilesMixesThem) {
    // Neighbouring tiles differ as much as they can in green.
    auto lens = TestLookupLens::make(makeLookup([](int, int, int b) {
        // Red is four times the blue tile's index, and green is 0 on even tiles and 255 on odd
        // ones, so any blending between tiles shows up in green.
        return Rgba{b * 4, b % 2 ? 255 : 0, 0, 255};
    }));
    const int blues[] = {0, 42, 100, 131, 200, 255};
    const auto input = gpu::test::makeImage(6, 1, [&](int x, int) { return Rgba{128, 128, blues[x], 255}; });
    auto out = lens->newCGImageByFilteringCGImage(input, graphics::ImageOrientation::Up);
    ASSERT_TRUE(out);
    gpu::test::expectImageNear(*out, 6, 1, [&](int x, int) {
        // Blue 100 gives level 24.71: tiles 24 and 25 with t = 0.71. Red mixes 96 and 100 to give
        // 99, and green mixes 0 and 255 to give 180.
        const double blue = blues[x] / 255.0 * 63;
        const double lo = std::floor(blue), hi = std::ceil(blue), t = blue - lo;
        auto mix = [&](double a, double b) { return int(std::lround(a * (1 - t) + b * t)); };
        return Rgba{mix(lo * 4, hi * 4), mix(int(lo) % 2 ? 255 : 0, int(hi) % 2 ? 255 : 0), 0, 255};
    });
}

TEST_F(LSLookupLensTest, VignetteSitsBeforeOrAfterTheLookup) {
    const auto grey = gpu::test::makeImage(32, 32, [](int, int) { return Rgba{100, 100, 100, 255}; });
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "before" : "after");
        auto lens = TestLookupLens::make(invertingLookup());
        lens->setUseVignetteFilter(true);
        lens->setVignetteBeforeLookup(before);
        auto out = lens->newCGImageByFilteringCGImage(grey, graphics::ImageOrientation::Up);
        ASSERT_TRUE(out);
        // At the centre the vignette leaves the grey alone, so only the inversion shows: 255 − 100
        // = 155.
        EXPECT_NEAR(gpu::test::pixelAt(*out, 16, 16).r, 155, 2);
        // Darkened then inverted comes out light; inverted then darkened comes out dark.
        const int corner = gpu::test::pixelAt(*out, 0, 0).r;
        if (before) {
            EXPECT_GE(corner, 235);
        } else {
            EXPECT_LE(corner, 15);
        }
    }
}

TEST_F(LSLookupLensTest, CropKeepsTheMiddleThreeQuartersOfTheHeight) {
    auto lens = TestLookupLens::make(identityLookup());
    lens->setUseCropFilter(true);
    // A 12 x 16 picture with green = row × 16; the crop keeps a 12 x 12 square starting two rows
    // down, since (16 − 12) / 2 = 2.
    const auto rows = gpu::test::makeImage(12, 16, [](int, int y) { return Rgba{50, y * 16, 0, 255}; });
    auto out = lens->newCGImageByFilteringCGImage(rows, graphics::ImageOrientation::Up);
    ASSERT_TRUE(out);
    gpu::test::expectImageNear(*out, 12, 12, [](int, int y) { return Rgba{50, (y + 2) * 16, 0, 255}; });
}

TEST_F(LSLookupLensTest, CropOfALandscapePictureKeepsTheMiddleThreeQuartersOfTheWidth) {
    auto lens = TestLookupLens::make(identityLookup());
    lens->setUseCropFilter(true);
    // The same crop on a 16 x 12 picture keeps columns 2 through 13, so red starts at 32.
    const auto columns = gpu::test::makeImage(16, 12, [](int x, int) { return Rgba{x * 16, 50, 0, 255}; });
    auto out = lens->newCGImageByFilteringCGImage(columns, graphics::ImageOrientation::Up);
    ASSERT_TRUE(out);
    gpu::test::expectImageNear(*out, 12, 12, [](int x, int) { return Rgba{(x + 2) * 16, 50, 0, 255}; });
}

// Whatever the shape of the frame, the crop keeps its centred square, live and in the still, and
// follows the frames from one shape to the next.
TEST_F(LSLookupLensTest, CropKeepsTheCentredSquareOfEveryShape) {
    struct Case {
        const char* shape;
        int width, height;
    };
    const Case cases[] = {{"16:9", 64, 36}, {"9:16", 36, 64}, {"4:3", 48, 36},
                          {"3:4", 36, 48},  {"1:1", 40, 40},  {"16:9, odd margin", 71, 40}};
    auto lens = TestLookupLens::make(identityLookup());
    // setCropFilterOn unloads and takes effect on the next use, so every case below runs with the
    // crop on.
    lens->setCropFilterOn(true);
    const auto expectCentredSquare = [](const graphics::Image& out, const Case& c) {
        const int side = std::min(c.width, c.height);
        // The square's side is the shorter side, and it is centred by integer division of the
        // leftover width or height.
        const int left = (c.width - side) / 2, top = (c.height - side) / 2;
        gpu::test::expectImageNear(out, side, side, [&](int x, int y) { return sample(x + left, y + top); });
    };
    // Live first: filtering a still takes the chain apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("live ") + c.shape);
        // Each case has a new shape, so the chain has to follow the frame's size from one render
        // to the next.
        auto live = renderLive(*lens, gpu::test::makeImage(c.width, c.height, sample));
        ASSERT_TRUE(live);
        expectCentredSquare(*live->convertedTo(graphics::PixelFormat::RGBA), c);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("still ") + c.shape);
        auto still = lens->newCGImageByFilteringCGImage(gpu::test::makeImage(c.width, c.height, sample),
                                                        graphics::ImageOrientation::Up);
        ASSERT_TRUE(still);
        expectCentredSquare(*still, c);
    }
}

// The camera's picture mode and the still path run the same chain and must agree.
TEST_F(LSLookupLensTest, LiveChainAndStillFilteringGiveTheSamePicture) {
    auto lens = fullChainLens(true, {0.4f, 0.5f});
    const auto input = gpu::test::makeImage(48, 64, sample);

    auto live = renderLive(*lens, input);
    ASSERT_TRUE(live);
    ASSERT_EQ(live->pixelWidth(), 48);
    // The 48 x 64 input comes out 48 x 48 because the full chain includes the crop.
    ASSERT_EQ(live->pixelHeight(), 48);
    const auto livePixels = live->convertedTo(graphics::PixelFormat::RGBA);
    live.reset();  // lets the last filter render again

    auto still = lens->newCGImageByFilteringCGImage(input, graphics::ImageOrientation::Up);
    ASSERT_TRUE(still);
    // The two paths are allowed to differ by 1 per channel.
    gpu::test::expectImageNear(
        *still, 48, 48, [&](int x, int y) { return gpu::test::pixelAt(*livePixels, x, y); }, 1);
}

// A still goes from stage to stage as a texture; read back after every stage and uploaded again, as
// bitmaps, it must come out the very same, with the vignette before and after the lookup.
TEST_F(LSLookupLensTest, StillHandsEachStageOnAsTheReadBackWouldHaveGivenIt) {
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "vignette before the lookup" : "vignette after the lookup");
        auto lens = fullChainLens(before, {0.4f, 0.55f});
        lens->forcelyLoadLens();
        const auto input = gpu::test::makeImage(72, 56, sample);

        graphics::ImagePtr stageByStage = input;
        for (const auto& filter : lens->multipleFilters()) {
            // Each stage is unlinked and run on its own, and its output is converted to RGBA
            // bitmaps before it is fed to the next stage.
            filter->removeAllTargets();
            stageByStage = filter->newImageByFilteringImage(stageByStage);
            ASSERT_TRUE(stageByStage) << filter->className();
            stageByStage = stageByStage->convertedTo(graphics::PixelFormat::RGBA);
            // Frees the stage's output image so that the still filtering below can use the filter
            // again.
            filter->cleanupOutputImage();
        }

        auto still = lens->newCGImageByFilteringCGImage(input, graphics::ImageOrientation::Up);
        ASSERT_TRUE(still);
        // The tolerance is 0: the still path must match this stage-by-stage result exactly.
        gpu::test::expectImageNear(
            *still, stageByStage->pixelWidth(), stageByStage->pixelHeight(),
            [&](int x, int y) { return gpu::test::pixelAt(*stageByStage, x, y); }, 0);
    }
}

// What the lookup shader makes of one colour with a 512 x 512 lookup image: bilinear within the
// tile of each neighbouring blue level, then mixed between the two tiles.
Rgba lookedUp(const graphics::Image& lookup, Rgba in) {
    const auto texel = [&](int x, int y, int channel) {
        return double(lookup.pixels()[size_t(y) * lookup.bytesPerRow() + size_t(x) * 4 + channel]);
    };
    // Red and green are scaled to positions within a tile and blue to a tile level, all on the
    // 0–63 scale.
    const double blue = in.b / 255.0 * 63, u = in.r / 255.0 * 63, v = in.g / 255.0 * 63;
    const int u0 = int(std::floor(u)), v0 = int(std::floor(v));
    // The upper neighbours are clamped at 63, so an input of 255 samples the last texel in the
    // tile and does not reach into the next tile.
    const int u1 = std::min(u0 + 1, 63), v1 = std::min(v0 + 1, 63);
    const double fu = u - u0, fv = v - v0;
    const auto inTile = [&](int level, int channel) {
        // Tiles are laid out eight to a row, so level 10 starts at (128, 64).
        const int ox = (level % 8) * 64, oy = (level / 8) * 64;
        const double top =
            texel(ox + u0, oy + v0, channel) * (1 - fu) + texel(ox + u1, oy + v0, channel) * fu;
        const double bottom =
            texel(ox + u0, oy + v1, channel) * (1 - fu) + texel(ox + u1, oy + v1, channel) * fu;
        return top * (1 - fv) + bottom * fv;
    };
    // For example, blue 128 gives level 31.62: tile 31 at (448, 192) is mixed with tile 32 at (0,
    // 256) using t = 0.62.
    const int lo = int(std::floor(blue)), hi = int(std::ceil(blue));
    const double t = blue - lo;
    int out[3];
    for (int c = 0; c < 3; ++c) out[c] = int(std::lround(inTile(lo, c) * (1 - t) + inTile(hi, c) * t));
    return {out[0], out[1], out[2], 255};
}

// A catalogue lens with its crop on, on a photo at the size a phone camera takes: the still path
// and the live chain agree, and both show the catalogue's own lookup image applied.
TEST_F(LSLookupLensTest, CatalogueLensGivesAFullSizeStillTheLiveChainsColours) {
    const std::string identifier = "LSSimpleLookupLens:lookup_f_sepia.png";
    auto lens = std::dynamic_pointer_cast<LSLookupLens>(
        LSLensCenter::defaultCenter()->newLensForIdentifyString(identifier));
    ASSERT_TRUE(lens);
    lens->setCropFilterOn(true);
    const auto lookup = LSLookupLens::resourceLookupImage("lookup_f_sepia.png");
    ASSERT_TRUE(lookup);

    // The crop keeps a 2448 x 2448 square; the 816 rows left over split into a 408-row margin top
    // and bottom, which is kTop.
    constexpr int kWidth = 2448, kHeight = 3264, kTop = kHeight / 8;
    const auto photo = [](int x, int y) {
        // Red rises across the width and green down the height, so the lattice samples spread over
        // many tiles and tile positions.
        return Rgba{x * 255 / (kWidth - 1), y * 255 / (kHeight - 1), (x / 7 + y / 5) % 256, 255};
    };
    const auto input = gpu::test::makeImage(kWidth, kHeight, photo);

    auto live = renderLive(*lens, input);
    ASSERT_TRUE(live);
    const auto livePixels = live->convertedTo(graphics::PixelFormat::RGBA);
    live.reset();  // lets the last filter render again

    auto still = lens->newCGImageByFilteringCGImage(input, graphics::ImageOrientation::Up);
    ASSERT_TRUE(still);
    gpu::test::expectImageNear(
        *still, kWidth, kWidth, [&](int x, int y) { return gpu::test::pixelAt(*livePixels, x, y); }, 1);

    // The sepia look itself, from its lookup image, on a lattice across the crop.
    int failures = 0;
    // The lattice steps 97 rows and 89 columns, and stops after five mismatches so that a broken
    // look reports a handful of failures, not thousands.
    for (int y = 0; y < kWidth && failures < 5; y += 97) {
        for (int x = 0; x < kWidth && failures < 5; x += 89) {
            // Row y of the cropped still shows input row y + kTop, so the expected colour comes
            // from the offset row.
            const Rgba got = gpu::test::pixelAt(*still, x, y), want = lookedUp(*lookup, photo(x, y + kTop));
            if (std::abs(got.r - want.r) > 3 || std::abs(got.g - want.g) > 3 ||
                std::abs(got.b - want.b) > 3) {
                ++failures;
                ADD_FAILURE() << "(" << x << "," << y << ") is " << got.r << "," << got.g << "," << got.b
                              << " but the lookup gives " << want.r << "," << want.g << "," << want.b;
            }
        }
    }
}

TEST_F(LSLookupLensTest, StillFilteringFailsWithoutAPictureAndGivesEachKeptPhotoItsOwnPixels) {
    auto lens = TestLookupLens::make(invertingLookup());
    const auto input = gpu::test::makeImage(8, 8, sample);

    foundation::ErrorPtr error;
    // With no picture, the call returns nothing and fills in the error.
    EXPECT_FALSE(lens->newCGImageByFilteringCGImage(nullptr, graphics::ImageOrientation::Up, &error));
    EXPECT_TRUE(error);

    // A photo still kept (being written) does not stop the next one: each gets its own picture with the
    // look, and the first stays as it was.
    auto first = lens->newCGImageByFilteringCGImage(input, graphics::ImageOrientation::Up, &error);
    ASSERT_TRUE(first);
    EXPECT_FALSE(error);
    const auto other = gpu::test::makeImage(8, 8, [](int, int) { return Rgba{10, 20, 30, 255}; });
    auto second = lens->newCGImageByFilteringCGImage(other, graphics::ImageOrientation::Up, &error);
    ASSERT_TRUE(second);
    EXPECT_FALSE(error);
    // The first still is checked only after the second has been made, so the second must not have
    // written into the first's pixels.
    gpu::test::expectImageNear(*first, 8, 8, [](int x, int y) {
        const Rgba c = sample(x, y);
        return Rgba{255 - c.r, 255 - c.g, 255 - c.b, 255};
    });
    // The inverting lookup maps the uniform colour (10, 20, 30) to (245, 235, 225).
    gpu::test::expectImageNear(*second, 8, 8, [](int, int) { return Rgba{245, 235, 225, 255}; });
}

TEST_F(LSLookupLensTest, MissingLookupImageShowsTheColoursUnchanged) {
    graphics::DecodeOptions rgba;
    rgba.format = graphics::PixelFormat::RGBA;
    const auto shipped =
        graphics::ImageFile::read(std::string(TN_TEST_DATA_DIR) + "/lookup_identity.png", rgba);
    ASSERT_TRUE(shipped);
    const auto identity = LSLookupLens::identityLookupImage();
    // The lookup image built in code must match the shipped identity file exactly, with a
    // tolerance of 0.
    gpu::test::expectImageNear(
        *identity, 512, 512, [&](int x, int y) { return gpu::test::pixelAt(*shipped, x, y); }, 0);

    auto lens = LSSimpleLookupLens::createWithImageName("lookup_that_was_never_shipped.png");
    // A name with no shipped image gives no lookup image.
    EXPECT_FALSE(lens->lookupImage());
    const auto input = gpu::test::makeImage(16, 16, sample);
    // Filtering runs twice, with an unload in between, so that a rebuilt chain also passes the
    // colours through unchanged.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto out = lens->newCGImageByFilteringCGImage(input, graphics::ImageOrientation::Up);
        ASSERT_TRUE(out);
        gpu::test::expectImageNear(*out, 16, 16, sample);
        out.reset();
        lens->unloadLens();
    }
}

}  // namespace
