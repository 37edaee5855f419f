// The camera screen's ways into the album that its own controls do not take: the album button's
// bounce after a shot, storing a picture rendered through a lens, and deleting the photo of a quick
// view from a confirmation sheet.
#include <array>
#include <cstddef>

#include "album/AlbumManager.h"
#include "album/AlbumQuickView.h"
#include "app/MotionOrientation.h"
#include "camera/CameraViewController.h"
#include "imaging/GPUPowerfulImageVideoCamera.h"
#include "imaging/LSLens.h"
#include "imaging/SourceManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/gpu/PictureSource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/ViewAnimation.h"

namespace {

struct BounceStep {
    float scale;
    double duration;
};
constexpr std::array<BounceStep, 4> kBounce = {{{2.0f, 0.2}, {0.5f, 0.2}, {1.5f, 0.15}, {1.0f, 0.1}}};

// Each step scales the button within the orientation the icons show now, so a turn of the device
// during the bounce is followed; the last leaves the button exactly in that orientation.
void bounce(const std::shared_ptr<ui::View>& button, std::size_t step) {
    const auto oriented = MotionOrientation::sharedInstance()->affineTransform();
    if (step == kBounce.size()) {
        button->setTransform(oriented.scaled(1, 1));
        return;
    }
    const float scale = kBounce[step].scale;
    ui::ViewAnimation::animate(
        kBounce[step].duration, [&] { button->setTransform(oriented.scaled(scale, scale)); },
        [button, step](bool) { bounce(button, step + 1); });
}

}  // namespace

void CameraViewController::afterTakenWithAnimate(bool animate) {
    if (!animate) {
        sourceManager()->videoCamera()->startCameraCapture();
        return;
    }
    onMain([](CameraViewController& screen) {
        if (screen.showAlbumButton_) bounce(screen.showAlbumButton_, 0);
        screen.sourceManager()->videoCamera()->startCameraCapture();
    });
}

graphics::ImagePtr CameraViewController::processImage(const graphics::ImagePtr& image,
                                                      const std::shared_ptr<LSLens>& lens,
                                                      const std::shared_ptr<LSLens>& originalLens) {
    if (!image || !lens) return nullptr;
    const auto picture = gpu::PictureSource::create(image);
    if (!picture) return nullptr;
    picture->addTarget(lens->sourceTarget(), 0);
    lens->setFlipSizeForRatio(true);
    lens->setInputSize(image->size(), 0);
    if (lens->singleValueChangable() && originalLens) lens->singleValueChanged(originalLens->singleValue());
    showFacesToLens(image, *lens);
    lens->processImage();
    picture->synchronizedProcessImage();
    auto result = lens->destinationTarget()->newImageFromCurrentlyProcessedOutput(image->orientation());
    picture->removeTarget(lens->sourceTarget());
    return result;
}

void CameraViewController::storeSourceImage(const graphics::ImagePtr& image,
                                            const std::shared_ptr<LSLens>& lens,
                                            const std::shared_ptr<LSLens>& originalLens,
                                            StoreSourceComplete complete, StoreSourceFailure failure) {
    const auto report = [complete, failure](bool success, const std::string& path,
                                            const foundation::ErrorPtr& error) {
        foundation::dispatch::mainQueue().async([complete, failure, success, path, error] {
            if (success) {
                if (complete) complete(path);
            } else if (failure) {
                failure(error);
            }
        });
    };
    const auto rendered = processImage(image, lens, originalLens);
    if (!rendered) {
        // Nothing came out of the lens, so there is nothing to store.
        report(false, {}, unreadablePictureError());
        return;
    }
    storeImage(rendered, report);
}

void CameraViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    if (index != sheet.destructiveButtonIndex() || index == sheet.cancelButtonIndex()) return;
    const std::optional<std::string> path =
        quickView_ ? quickView_->imageFullPath() : std::optional<std::string>();
    auto overlay = ui::ProgressHud::showHUDAddedTo(view(), true);
    overlay->setDelegate(std::static_pointer_cast<ui::ProgressHudDelegate>(self()));
    overlay->showWhileExecuting(
        [weak = weakSelf(), path] {
            if (auto screen = weak.lock()) {
                screen->deleteSelectedFile(path);
                // A screen may only end on the main thread.
                foundation::dispatch::mainQueue().async([screen = std::move(screen)] {});
            }
        },
        true);
}

void CameraViewController::deleteSelectedFile(const std::optional<std::string>& fullPath) {
    if (!fullPath || !AlbumManager::defaultManager()->deleteFile(*fullPath)) return;
    onMain([](CameraViewController& screen) {
        if (screen.quickView_) screen.quickView_->trashWithAnimated(true);
    });
}
