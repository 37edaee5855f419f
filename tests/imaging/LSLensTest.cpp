/*
 * Tests the LSLens base class through CountingLens, a subclass whose loadLens builds no filter,
 * one filter or a linked pair of passthrough shader filters, and counts each build. The chain is
 * built lazily: the first call that needs it loads it once, and unloadLens tears it down so the
 * next use builds a new one. Other tests check that listener calls only record the size and
 * rotation, that a camera delegate leaves frames untouched, and how face gating, equality,
 * duplication, titles and still filtering behave. SetUp stops every test early unless the shared
 * GL queue has a context.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/LSLens.h"
#include "platform/gpu/CameraSource.h"
#include "platform/gpu/FilterGroup.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PictureSource.h"
#include "platform/gpu/ShaderFilter.h"
#include "platform/media/CameraDescriptor.h"

namespace {

// A lens whose chain is two real shader filters (or one, or none), counting its loads.
class CountingLens : public LSLens {
    TN_OBJECT(CountingLens, LSLens);

public:
    // The constructor is protected, so instances come only from here as shared pointers. A filter
    // count of 0 builds nothing, 1 builds a single filter, and any other value builds the
    // two-filter chain.
    static std::shared_ptr<CountingLens> create(int filters = 2) {
        auto lens = std::shared_ptr<CountingLens>(new CountingLens());
        lens->filters_ = filters;
        return lens;
    }
    // The counter goes up before the count is checked, so a lens that builds nothing still counts
    // one load. With two filters, the first is linked to the last and is the source, the last is
    // the destination, and multipleFilters lists them in that order for the tests to compare.
    void loadLens() override {
        ++loads;
        if (filters_ == 0) return;
        auto first = gpu::ShaderFilter::create(gpu::kPassthroughFragmentShader);
        if (filters_ == 1) {
            setSingleFilter(first);
            return;
        }
        auto last = gpu::ShaderFilter::create(gpu::kPassthroughFragmentShader);
        first->addTarget(last);
        setSourceTarget(first);
        setDestinationTarget(last);
        setMultipleFilters({first, last});
    }
    std::string identifyString() const override { return identifier; }
    bool isFaceDetectionSupported() const override { return faces; }
    // Adds up the faces it is handed, so a test can see whether the base class passed the
    // detection on.
    void facesDetected(const std::vector<media::FaceFeature>& found) override {
        facesSeen += int(found.size());
    }
    using LSLens::facesDetected;
    void resetDefault() override { ++resets; }
    bool singleValueChangable() const override { return hasValue; }
    void singleValueChanged(float v) override { value = v; }
    float _singleValue() const override { return value; }

    // Public so the tests can read the counters and set the answers that the overrides below
    // return.
    int loads = 0, resets = 0, facesSeen = 0;
    std::string identifier;
    // faces is what isFaceDetectionSupported reports and hasValue is what singleValueChangable
    // reports; the tests flip both to steer the base class.
    bool faces = true, hasValue = false;
    float value = 0;

protected:
    CountingLens() = default;

private:
    // Set only by create, before any load reads it.
    int filters_ = 2;
};

class LSLensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The error text from the queue is printed when no context could be made.
        ASSERT_TRUE(gpu::GlQueue::shared().hasContext()) << gpu::GlQueue::shared().contextError();
    }
};

// Each of the five calls is made on a fresh lens. It must be enough to load the chain, and the
// later source, destination and value reads must reuse that chain, so loads stays at 1.
TEST_F(LSLensTest, FirstUseOfTheChainBuildsItOnce) {
    using Use = std::function<void(LSLens&)>;
    const std::vector<std::pair<const char*, Use>> firstUses = {
        {"sourceTarget", [](LSLens& l) { l.sourceTarget(); }},
        {"destinationTarget", [](LSLens& l) { l.destinationTarget(); }},
        {"singleValue", [](LSLens& l) { l.singleValue(); }},
        {"setInputRotation", [](LSLens& l) { l.setInputRotation(gpu::Rotation::RotateRight); }},
        {"prepareForImageCapture", [](LSLens& l) { l.prepareForImageCapture(); }},
    };
    for (const auto& [name, use] : firstUses) {
        SCOPED_TRACE(name);
        auto lens = CountingLens::create();
        EXPECT_FALSE(lens->isLoaded());
        use(*lens);
        EXPECT_TRUE(lens->isLoaded());
        const auto first = lens->sourceTarget();
        const auto last = lens->destinationTarget();
        lens->singleValue();
        EXPECT_EQ(lens->loads, 1);
        ASSERT_EQ(lens->multipleFilters().size(), 2u);
        EXPECT_EQ(first, std::dynamic_pointer_cast<gpu::FilterInput>(lens->multipleFilters()[0]));
        EXPECT_EQ(last, std::dynamic_pointer_cast<gpu::FilterOutput>(lens->multipleFilters()[1]));
    }
}

// Preparing for capture builds the chain and marks only the destination filter, not the source.
TEST_F(LSLensTest, PrepareForCaptureKeepsTheLastFilterOfTheChainItBuilt) {
    auto lens = CountingLens::create();
    lens->prepareForImageCapture();
    auto last = std::dynamic_pointer_cast<gpu::ShaderFilter>(lens->destinationTarget());
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->isPreparedForImageCapture());
    EXPECT_FALSE(
        std::dynamic_pointer_cast<gpu::ShaderFilter>(lens->sourceTarget())->isPreparedForImageCapture());
    EXPECT_EQ(lens->loads, 1);
}

TEST_F(LSLensTest, UnloadTearsDownAndTheNextUseBuildsAfresh) {
    auto lens = CountingLens::create();
    lens->unloadLens();  // not loaded: nothing happens
    EXPECT_EQ(lens->loads, 0);

    // A downstream view is hung on the last filter so the test can check that unloading unlinks
    // the chain from it.
    auto view = gpu::ShaderFilter::create(gpu::kPassthroughFragmentShader);
    auto last = lens->destinationTarget();
    last->addTarget(view);
    auto first = lens->sourceTarget();
    lens->setInputSize({480, 640}, 0);
    lens->unloadLens();
    EXPECT_FALSE(lens->isLoaded());
    // Unloading also clears the recorded input size back to an empty size.
    EXPECT_EQ(lens->inputSize(), (graphics::Size{}));
    EXPECT_TRUE(lens->multipleFilters().empty());
    EXPECT_TRUE(last->targets().empty());  // the view was detached

    // The next use rebuilds, so the source is a new filter and the load count reaches 2.
    EXPECT_NE(lens->sourceTarget(), first);
    EXPECT_EQ(lens->loads, 2);
}

// None of these three calls may build the chain on an unloaded lens.
TEST_F(LSLensTest, UnloadedLensIgnoresSizeAndBufferRequests) {
    auto lens = CountingLens::create();
    lens->forceProcessingAtSize({10, 10});
    lens->destroyBuffers();
    lens->cleanupOutputImage();
    EXPECT_FALSE(lens->isLoaded());
    EXPECT_EQ(lens->loads, 0);
}

TEST_F(LSLensTest, DestroyBuffersFreesFramebuffersButKeepsTheChain) {
    // With one filter the source and destination are the same filter. Forcing a 2 x 2 size shrinks
    // the 4 x 4 picture's output to 2 x 2.
    for (const int filters : {1, 2}) {
        auto lens = CountingLens::create(filters);
        auto picture = gpu::PictureSource::create(graphics::Image::create(4, 4, graphics::PixelFormat::RGBA));
        picture->addTarget(lens->sourceTarget(), 0);
        lens->forceProcessingAtSize({2, 2});
        picture->synchronizedProcessImage();
        auto last = std::dynamic_pointer_cast<gpu::ShaderFilter>(lens->destinationTarget());
        ASSERT_TRUE(last->hasFramebuffer());
        EXPECT_EQ(last->outputFrameSize(), (graphics::Size{2, 2}));

        // Only the framebuffer goes; the lens stays loaded and its links stay in place, so
        // processing the picture again gives the last filter a framebuffer again.
        lens->destroyBuffers();
        EXPECT_FALSE(last->hasFramebuffer());
        EXPECT_TRUE(lens->isLoaded());
        picture->synchronizedProcessImage();  // the links still carry frames
        EXPECT_TRUE(last->hasFramebuffer());
    }
}

TEST_F(LSLensTest, ListenerLearnsSizeAndRotation) {
    struct Case {
        graphics::Size size;
        float longSide;
    };
    auto lens = CountingLens::create();
    // longSide is the larger side: 480 x 640 gives 640, a square gives its side, and 700 x 300
    // gives 700.
    for (const auto& c : {Case{{480, 640}, 640}, Case{{640, 640}, 640}, Case{{700, 300}, 700}}) {
        lens->setInputSize(c.size, 0);
        EXPECT_EQ(lens->inputSize(), c.size);
        EXPECT_EQ(lens->longSide(), c.longSide);
    }
    // The two-argument form is the listener call; unlike the one-argument form it only records the
    // rotation.
    lens->setInputRotation(gpu::Rotation::RotateLeft, 0);
    EXPECT_EQ(lens->inputRotation(), gpu::Rotation::RotateLeft);
    EXPECT_FALSE(lens->isLoaded());  // the listener call forwards nothing

    // A plain add makes it the target a source gives sizes but never asks to render.
    auto picture = gpu::PictureSource::create(graphics::Image::create(12, 5, graphics::PixelFormat::RGBA));
    // Added without an index, the lens takes texture index 0 and is the target the picture never
    // asks to render. Processing therefore updates its size to 12 x 5 without loading it.
    picture->addTarget(lens);
    EXPECT_EQ(picture->targetToIgnoreForUpdates(), lens);
    EXPECT_EQ(picture->textureIndexOfTarget(lens), 0);
    picture->synchronizedProcessImage();
    EXPECT_EQ(lens->inputSize(), (graphics::Size{12, 5}));
    EXPECT_FALSE(lens->isLoaded());

    lens->faces = false;
    // With face detection reported as unsupported, this lens reads as not enabled.
    EXPECT_FALSE(lens->enabled());
}

TEST_F(LSLensTest, AsACamerasDelegateTheLensLeavesEveryFrameAlone) {
    auto lens = CountingLens::create();
    // The size is preset so the test can check afterwards that camera frames never changed it.
    lens->setInputSize({480, 640}, 0);
    media::CameraSelection::setOption("test");
    auto camera = gpu::CameraSource::create();
    camera->setDelegate(lens);
    ASSERT_EQ(camera->delegate(), lens);
    // What the camera hands on, read back after each frame.
    auto shown = gpu::ShaderFilter::create(gpu::kPassthroughFragmentShader);
    ASSERT_TRUE(shown);
    camera->addTarget(shown, 0);
    // Needed before newImageFromCurrentlyProcessedOutput can read the filter's output back.
    shown->prepareForImageCapture();

    // Every pixel different, so that any change to the frame shows.
    const auto frame = graphics::Image::create(8, 6, graphics::PixelFormat::RGBA);
    // Every fourth byte is alpha and is set to 255; the colour bytes are i * 5 % 251, for example
    // 5 at i = 1 and 10 at i = 2.
    for (int i = 0; i < 8 * 6 * 4; ++i) frame->mutablePixels()[i] = uint8_t(i % 4 == 3 ? 255 : i * 5 % 251);
    const std::vector<uint8_t> before(frame->pixels(), frame->pixels() + 8 * 6 * 4);
    for (int delivered = 0; delivered < 2; ++delivered) {
        SCOPED_TRACE(delivered);
        // Through the frame slot to the GL queue, where the delegate hears of the frame first.
        camera->captureOutput(camera->getVideoOutput(), {frame, 0.5 + delivered});
        // Running an empty block synchronously waits until the frame queued on the GL queue has
        // been processed.
        gpu::GlQueue::shared().runSync([] {});
        EXPECT_TRUE(std::equal(before.begin(), before.end(), frame->pixels()));
        auto out = shown->newImageFromCurrentlyProcessedOutput();
        ASSERT_TRUE(out);
        const auto rgba = out->convertedTo(graphics::PixelFormat::RGBA);
        ASSERT_EQ(rgba->pixelWidth(), 8);
        ASSERT_EQ(rgba->pixelHeight(), 6);
        // The rows are compared one by one using bytesPerRow, because a row of the read-back may
        // be longer than the 8 * 4 bytes of the source.
        for (int y = 0; y < 6; ++y)
            EXPECT_TRUE(std::equal(before.begin() + y * 8 * 4, before.begin() + (y + 1) * 8 * 4,
                                   rgba->pixels() + size_t(y) * rgba->bytesPerRow()))
                << "row " << y;
        // The image is released before the next frame so that the filter can render into its
        // output again.
        out.reset();
    }
    // After two frames the lens was never loaded, and its preset size and default rotation were
    // left alone.
    EXPECT_EQ(lens->loads, 0);
    EXPECT_FALSE(lens->isLoaded());
    EXPECT_EQ(lens->inputSize(), (graphics::Size{480, 640}));
    EXPECT_EQ(lens->longSide(), 640);
    EXPECT_EQ(lens->inputRotation(), gpu::Rotation::None);
    camera->removeAllTargets();
}

TEST_F(LSLensTest, RotationHookLoadsAndTurnsTheFirstFilter) {
    auto lens = CountingLens::create();
    // The one-argument form loads the lens and hands the rotation to the first filter as well as
    // recording it.
    lens->setInputRotation(gpu::Rotation::RotateRight);
    auto first = std::dynamic_pointer_cast<gpu::ShaderFilter>(lens->sourceTarget());
    EXPECT_EQ(first->inputRotation(), gpu::Rotation::RotateRight);
    EXPECT_EQ(lens->inputRotation(), gpu::Rotation::RotateRight);
}

TEST_F(LSLensTest, FacesReachTheLensOnlyWhenDetectionIsOnAndSupported) {
    const std::vector<media::FaceFeature> faces(2);
    struct Case {
        bool enabled, supported;
        int seen, orientation;
    };
    // Only when detection is both enabled and supported are the two faces passed on and the
    // orientation 8 recorded; otherwise the orientation stays at 1.
    for (const auto& c : {Case{true, true, 2, 8}, Case{false, true, 0, 1}, Case{true, false, 0, 1}}) {
        auto lens = CountingLens::create();
        lens->faces = c.supported;
        lens->setFaceDetectionEnabled(c.enabled);
        lens->facesDetected(faces, 8);
        EXPECT_EQ(lens->facesSeen, c.seen);
        EXPECT_EQ(lens->inputOrientation(), c.orientation);
        EXPECT_EQ(lens->resets, c.enabled ? 0 : 1);  // switching detection off resets the lens
    }
}

TEST_F(LSLensTest, EqualityByIdentifierElseByClass) {
    auto a = CountingLens::create(), b = CountingLens::create();
    a->identifier = b->identifier = "LSSimpleLookupLens:lookup_f_cool.png";
    // Identical identifiers make two lenses equal, and different ones make them unequal.
    EXPECT_TRUE(a->isEqualToLens(*b));
    b->identifier = "other";
    EXPECT_FALSE(a->isEqualToLens(*b));

    auto subclass = CountingLens::create();
    auto base = LSLens::create();
    // The check by class goes one way only: a CountingLens equals a plain LSLens, but a plain
    // LSLens does not equal a CountingLens.
    EXPECT_TRUE(subclass->isEqualToLens(*base));
    EXPECT_FALSE(base->isEqualToLens(*subclass));
}

TEST_F(LSLensTest, DuplicateCopiesRotationAndValueAndComesBackLoaded) {
    auto lens = CountingLens::create();
    lens->setInputRotation(gpu::Rotation::RotateLeft, 0);
    lens->value = 0.25f;

    // The copy comes back loaded and carries the rotation. The value is not copied because the
    // copy's singleValueChangable is false.
    auto copy = std::dynamic_pointer_cast<CountingLens>(lens->duplicate());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isLoaded());
    EXPECT_EQ(copy->inputRotation(), gpu::Rotation::RotateLeft);
    EXPECT_EQ(copy->value, 0);  // no value to copy

    lens->hasValue = true;
    // A block that returns false lets duplication go on with copying. Because this block turns
    // hasValue on in the new lens first, the value 0.25 is copied.
    auto valued = std::dynamic_pointer_cast<CountingLens>(lens->duplicateWithInitialBlock([](const auto& n) {
        static_cast<CountingLens&>(*n).hasValue = true;
        return false;
    }));
    EXPECT_EQ(valued->value, 0.25f);

    // A block that returns true takes the setup over: the result is not loaded and the rotation is
    // not copied.
    auto handled = lens->duplicateWithInitialBlock([](const auto&) { return true; });
    EXPECT_FALSE(handled->isLoaded());
    EXPECT_EQ(handled->inputRotation(), gpu::Rotation::None);
}

TEST_F(LSLensTest, TitleWithoutTranslationIsTheClassName) {
    // Without a translated title, the title is the class name.
    EXPECT_EQ(CountingLens::create()->title(), "CountingLens");
    EXPECT_EQ(LSLens::create()->title(), "LSLens");
}

TEST_F(LSLensTest, ChainThatBuildsNothingStaysQuiet) {
    // With nothing built, sourceTarget is null yet the lens counts as loaded. Rotation, capture
    // preparation and destroyBuffers then do nothing, still filtering returns null, and no second
    // load is triggered.
    auto lens = CountingLens::create(0);
    EXPECT_EQ(lens->sourceTarget(), nullptr);
    EXPECT_TRUE(lens->isLoaded());
    lens->setInputRotation(gpu::Rotation::RotateLeft);
    lens->prepareForImageCapture();
    lens->destroyBuffers();
    EXPECT_EQ(lens->newCGImageByFilteringCGImage(graphics::Image::create(2, 2, graphics::PixelFormat::RGBA),
                                                 graphics::ImageOrientation::Up),
              nullptr);
    EXPECT_EQ(lens->loads, 1);
    lens->unloadLens();
    EXPECT_FALSE(lens->isLoaded());
}

// The single passthrough filter is both ends of the chain, so the still comes out byte for byte as
// it went in and keeps the orientation it was given.
TEST_F(LSLensTest, StillFilteringRunsTheLastFilter) {
    auto lens = CountingLens::create(1);
    auto still = graphics::Image::create(3, 2, graphics::PixelFormat::RGBA);
    // The bytes run 0, 10, 20 and so on, up to 230 for the last of the 24.
    for (int i = 0; i < 3 * 2 * 4; ++i) still->mutablePixels()[i] = uint8_t(i * 10);
    auto out = lens->newCGImageByFilteringCGImage(still, graphics::ImageOrientation::Left);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->orientation(), graphics::ImageOrientation::Left);
    auto rgba = out->convertedTo(graphics::PixelFormat::RGBA);
    for (int i = 0; i < 3 * 2 * 4; ++i) EXPECT_EQ(rgba->pixels()[i], uint8_t(i * 10)) << i;
}

}  // namespace
