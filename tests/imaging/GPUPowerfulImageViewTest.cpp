#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "imaging/GPUPowerfulImageView.h"
#include "platform/ui/core/Touch.h"

namespace camera_test {
namespace {

class Recorder : public GPUPowerfulImageViewDelegate {
public:
    void imageViewTouched(const std::shared_ptr<GPUPowerfulImageView>& view) override { touched.push_back(view); }
    std::vector<std::shared_ptr<GPUPowerfulImageView>> touched;
};

class GPUPowerfulImageViewTest : public CameraTest {};

TEST_F(GPUPowerfulImageViewTest, EndedTouchReportsToTheDelegateAndCancelledOneDoesNot) {
    auto view = GPUPowerfulImageView::create({{0, 0}, {40, 30}});
    const ui::Event event({}, 0);
    // Without a delegate nothing happens (and nothing breaks).
    view->touchesEnded({}, event);

    auto delegate = std::make_shared<Recorder>();
    view->setDelegate(delegate);
    view->touchesBegan({}, event);
    view->touchesMoved({}, event);
    view->touchesEnded({}, event);
    view->touchesBegan({}, event);
    view->touchesCancelled({}, event);
    ASSERT_EQ(delegate->touched.size(), 1u);
    EXPECT_EQ(delegate->touched[0], view);

    // The delegate is not kept alive by the view.
    std::weak_ptr<Recorder> weak = delegate;
    delegate.reset();
    EXPECT_TRUE(weak.expired());
    view->touchesEnded({}, event);
}

TEST_F(GPUPowerfulImageViewTest, ShowsTheChainAtItsPixelSizeAndFreesItsFramebufferOnDemand) {
    auto view = GPUPowerfulImageView::create({{0, 0}, {20, 10}});
    view->setContentScaleFactor(2);
    view->setFrame({{0, 0}, {20, 10}});
    auto lens = SolidLookupLens::create(0, 255, 0);
    auto picture = gpu::PictureSource::create(graphics::Image::create(8, 4, graphics::PixelFormat::RGBA));
    picture->addTarget(lens->sourceTarget(), 0);
    lens->destinationTarget()->addTarget(view, 0);
    picture->synchronizedProcessImage();

    auto shown = view->visibleImage();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelWidth(), 40);
    EXPECT_EQ(shown->pixelHeight(), 20);
    EXPECT_EQ(shown->pixels()[(10 * 40 + 20) * 4 + 1], 255);

    view->destroyDFB();
    EXPECT_FALSE(view->hasDisplayFramebuffer());
    EXPECT_FALSE(view->visibleImage());
    view->createDFB();
    EXPECT_TRUE(view->hasDisplayFramebuffer());
}

}  // namespace
}  // namespace camera_test
