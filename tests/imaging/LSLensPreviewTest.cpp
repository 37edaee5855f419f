#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "LensPreviewTestSupport.h"
#include "app/MotionOrientation.h"
#include "imaging/GPUPowerfulImageView.h"
#include "imaging/LSLens.h"
#include "imaging/LSLensCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PictureSource.h"
#include "platform/gpu/ShaderFilter.h"
#include "platform/media/MotionSensor.h"
#include "platform/ui/controls/Label.h"

namespace {

using graphics::Rect;

// A lens with no translation of its name (so its title is its class name) and a one-filter chain.
class PreviewLens : public LSLens {
    TN_OBJECT(PreviewLens, LSLens);

public:
    static std::shared_ptr<PreviewLens> make() { return std::shared_ptr<PreviewLens>(new PreviewLens()); }
    void loadLens() override { setSingleFilter(gpu::ShaderFilter::create(gpu::kPassthroughFragmentShader)); }
    void setPreviewImageDefault() override { ++previewDefaults; }
    int previewDefaults = 0;

protected:
    PreviewLens() = default;
};

// Holds the device as the accelerometer would and lets the orientation service post its change.
void holdDevice(double x, double y) {
    auto service = MotionOrientation::sharedInstance();
    media::MotionSensor::shared()->setSimulatedAcceleration({x, y, 0});
    service->operationQueue()->waitUntilAllOperationsAreFinished();
}

bool contains(const std::vector<std::shared_ptr<gpu::FilterInput>>& targets,
              const std::shared_ptr<gpu::FilterInput>& target) {
    return std::find(targets.begin(), targets.end(), target) != targets.end();
}

class LSLensPreviewTest : public lens_preview_testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        holdDevice(0, -1);  // upright portrait
        driver->pump();
    }
    void TearDown() override {
        lens->cleanPreview();
        holdDevice(0, -1);
        WindowTest::TearDown();
    }

    std::shared_ptr<ui::Label> title() const { return driver->find<ui::Label>("PreviewLens"); }

    std::shared_ptr<PreviewLens> lens = PreviewLens::make();
};

TEST_F(LSLensPreviewTest, PreviewIsMadeOnceWithItsLensAndAnUprightTitleAlongTheBottom) {
    auto preview = lens->previewWithFrame(Rect::make(10, 20, 160, 240));
    window->addSubview(preview);
    driver->pump();

    EXPECT_EQ(lens->previewWithFrame(Rect::make(0, 0, 50, 50)), preview);
    EXPECT_EQ(lens->previewForThisLens(), preview);
    EXPECT_EQ(preview->frame(), Rect::make(10, 20, 160, 240));
    EXPECT_EQ(lens->previewDefaults, 1);
    EXPECT_EQ(preview->userInfo().at("_lens"), std::static_pointer_cast<void>(lens));
    EXPECT_EQ(preview->backgroundColor(), graphics::Color::blackColor());

    auto label = title();
    ASSERT_TRUE(label) << driver->describe();
    EXPECT_EQ(driver->frameOf("PreviewLens"), Rect::make(10, 220, 160, 40));
    EXPECT_EQ(label->textColor(), graphics::Color::whiteColor());
    EXPECT_EQ(label->shadowColor(), graphics::Color::blackColor());
    EXPECT_EQ(label->shadowOffset(), (graphics::Size{0, 1}));
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
    EXPECT_TRUE(label->adjustsFontSizeToFitWidth());
    EXPECT_EQ(label->font().pointSize, 16);
    EXPECT_EQ(label->autoresizingMask(), 10u);
    EXPECT_EQ(label->superview(), lens->previewOverlayView());
}

TEST_F(LSLensPreviewTest, TitleTurnsWithTheInterfaceWhileThePreviewStaysPut) {
    auto preview = lens->previewForThisLens();
    window->addSubview(preview);
    driver->pump();
    auto overlay = lens->previewOverlayView();
    auto service = MotionOrientation::sharedInstance();

    struct Case {
        const char* what;
        double x, y;
        int interface;
        graphics::Size overlaySize;
        Rect titleInWindow;
    };
    // Gravity towards the device's right side (+x) makes that side the bottom as the user sees it:
    // interface 3, the overlay turned 270 degrees, the title along the preview's right edge.
    // Towards the left side it is interface 4 and the left edge.
    const Case cases[] = {
        {"landscape, interface 3", 1, 0, 3, {240, 160}, Rect::make(120, 0, 40, 240)},
        {"landscape, interface 4", -1, 0, 4, {240, 160}, Rect::make(0, 0, 40, 240)},
        {"upside down", 0, 1, 2, {160, 240}, Rect::make(0, 0, 160, 40)},
        {"portrait again", 0, -1, 1, {160, 240}, Rect::make(0, 200, 160, 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        holdDevice(c.x, c.y);
        ASSERT_EQ(service->interfaceOrientation(), c.interface);
        driver->advance(0.3);  // past the turn's animation

        EXPECT_EQ(preview->frame(), Rect::make(0, 0, 160, 240));
        EXPECT_EQ(overlay->bounds().size, c.overlaySize);
        EXPECT_EQ(overlay->center(), (graphics::Point{80, 120}));
        EXPECT_EQ(overlay->transform(), service->affineTransform());
        const auto shown = driver->frameOf("PreviewLens");
        EXPECT_NEAR(shown.origin.x, c.titleInWindow.origin.x, 1e-3f);
        EXPECT_NEAR(shown.origin.y, c.titleInWindow.origin.y, 1e-3f);
        EXPECT_NEAR(shown.size.width, c.titleInWindow.size.width, 1e-3f);
        EXPECT_NEAR(shown.size.height, c.titleInWindow.size.height, 1e-3f);
    }
}

TEST_F(LSLensPreviewTest, TheLastFilterFeedsThePreviewOnlyWhileAttached) {
    ASSERT_TRUE(gpu::GlQueue::shared().hasContext()) << gpu::GlQueue::shared().contextError();
    // Without a preview there is nothing to attach, and the lens is not built for nothing.
    lens->attachDestinationTargetToPreview();
    lens->dettachDestinationTargetFromPreview();
    EXPECT_FALSE(lens->isLoaded());

    auto preview = lens->previewWithFrame(Rect::make(0, 0, 8, 8));
    lens->dettachDestinationTargetFromPreview();
    EXPECT_FALSE(lens->isLoaded());
    lens->attachDestinationTargetToPreview();
    ASSERT_TRUE(lens->isLoaded());
    EXPECT_TRUE(contains(lens->destinationTarget()->targets(), preview));

    // A red picture through the chain shows red in the preview.
    std::shared_ptr<uint8_t> red(new uint8_t[4 * 4 * 4], std::default_delete<uint8_t[]>());
    for (int i = 0; i < 16; ++i) std::memcpy(red.get() + 4 * i, "\xff\x00\x00\xff", 4);
    auto picture =
        gpu::PictureSource::create(graphics::Image::wrap(4, 4, graphics::PixelFormat::RGBA, 16, red));
    picture->addTarget(lens->sourceTarget(), 0);
    picture->synchronizedProcessImage();
    auto shown = preview->snapshot();
    ASSERT_TRUE(shown);
    const uint8_t* centre =
        shown->pixels() + (shown->pixelHeight() / 2) * shown->bytesPerRow() + 4 * (shown->pixelWidth() / 2);
    EXPECT_GT(centre[0], 250);
    EXPECT_LT(centre[1], 5);

    lens->dettachDestinationTargetFromPreview();
    EXPECT_FALSE(contains(lens->destinationTarget()->targets(), preview));
    lens->attachDestinationTargetToPreview();
    lens->cleanPreview();
    EXPECT_TRUE(lens->destinationTarget()->targets().empty());
}

TEST_F(LSLensPreviewTest, CleaningBreaksThePairAndStopsFollowingTheOrientation) {
    auto preview = lens->previewForThisLens();
    window->addSubview(preview);
    auto overlay = lens->previewOverlayView();
    driver->pump();

    lens->cleanPreview();
    EXPECT_FALSE(lens->previewView());
    EXPECT_FALSE(preview->superview());
    EXPECT_FALSE(overlay->superview());
    EXPECT_TRUE(preview->userInfo().empty());
    EXPECT_FALSE(title());

    holdDevice(1, 0);
    driver->advance(0.3);
    EXPECT_EQ(overlay->transform(), graphics::AffineTransform::identity());

    // Nothing else holds the lens now: letting it go ends it.
    std::weak_ptr<LSLens> weak = lens;
    lens.reset();
    EXPECT_TRUE(weak.expired());
    lens = PreviewLens::make();  // for TearDown

    // A new preview after cleaning is a new view.
    EXPECT_NE(lens->previewForThisLens(), preview);
}

// The lens picker shows every prototype of the catalogue live. A preview and its lens keep each
// other alive and the prototypes live as long as the process, so closing the picker must let go
// of the previews explicitly, or every one of them stays.
TEST_F(LSLensPreviewTest, ClosingThePickerFreesEveryPreviewAndUnloadsThePrototypes) {
    ASSERT_TRUE(gpu::GlQueue::shared().hasContext()) << gpu::GlQueue::shared().contextError();
    const auto center = LSLensCenter::defaultCenter();
    auto picker = ui::View::create(Rect::make(0, 0, 320, 480));
    window->addSubview(picker);
    std::vector<std::weak_ptr<ui::View>> shown;
    for (const auto& prototype : center->allLenses()) {
        auto preview = prototype->previewForThisLens();
        picker->addSubview(preview);
        prototype->attachDestinationTargetToPreview();
        shown.push_back(preview);
        shown.push_back(prototype->previewOverlayView());
    }
    driver->pump();
    for (const auto& prototype : center->allLenses()) ASSERT_TRUE(prototype->isLoaded());

    picker->removeFromSuperview();
    picker.reset();
    const auto alive = [&shown] {
        return std::count_if(shown.begin(), shown.end(), [](const auto& view) { return !view.expired(); });
    };
    // Letting go of the picker's views is not enough: each lens still holds its preview.
    EXPECT_EQ(alive(), std::ssize(shown));

    center->releasePreviews();
    driver->pump();
    EXPECT_EQ(alive(), 0);
    for (const auto& prototype : center->allLenses()) {
        SCOPED_TRACE(prototype->title());
        EXPECT_FALSE(prototype->previewView());
        EXPECT_FALSE(prototype->isLoaded());
    }
}

}  // namespace
