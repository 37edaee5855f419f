#include "platform/services/ImagePickerController.h"

#include <filesystem>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/graphics/DrawableImage.h"
#include "platform/graphics/ImageCoding.h"
#include "platform/services/ImagePickerAlbumsController.h"
#include "platform/services/ImagePickerPhotosController.h"
#include "platform/ui/controllers/AlertView.h"

namespace services {

std::shared_ptr<ImagePickerController> ImagePickerController::create(std::shared_ptr<PhotoLibrary> library) {
    auto picker = std::shared_ptr<ImagePickerController>(new ImagePickerController(std::move(library)));
    picker->setRootViewController(ImagePickerAlbumsController::create(picker));
    return picker;
}

void ImagePickerController::showAlbum(const PhotoLibrary::Album& album) {
    foundation::assertMainThread();
    auto self = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    pushViewController(ImagePickerPhotosController::create(self, album), true);
}

void ImagePickerController::pickPhotoAtPath(const std::string& path) {
    foundation::assertMainThread();
    if (hud_) return;
    // A large picture takes a while to read, and a damaged one as long as the decoder's bounds allow: the
    // picker waits under its spinner, and the main thread goes on drawing and answering.
    hud_ = ui::ProgressHud::showHUDAddedTo(view(), true);
    hud_->setRemoveFromSuperViewOnHide(true);
    std::weak_ptr<ImagePickerController> weak =
        std::static_pointer_cast<ImagePickerController>(shared_from_this());
    auto& queue = decodeQueue_ ? *decodeQueue_ : foundation::dispatch::globalQueue();
    queue.async([weak, path] {
        foundation::ErrorPtr error;
        // Handed over as stored, with its orientation: the receiver draws it turned at the size it needs,
        // and an upright copy of a large picture would cost as much again as the picture itself. A panorama
        // longer than can be drawn comes shrunk to what can be: picture mode shows it smaller than that
        // anyway.
        const auto picture = graphics::readDrawableImage(path, &error);
        const bool tooLarge = graphics::isTooLargeImageError(error);
        foundation::dispatch::mainQueue().async([weak, path, picture, tooLarge] {
            if (auto self = weak.lock()) self->photoRead(path, picture, tooLarge);
        });
    });
}

void ImagePickerController::photoRead(const std::string& path, const graphics::ImagePtr& picture,
                                      bool tooLarge) {
    foundation::assertMainThread();
    if (hud_) hud_->hide(true);
    hud_ = nullptr;
    // Closed meanwhile (a popover closes on a touch outside it, spinner or not): nothing was picked.
    if (!isAppeared()) return;
    if (!picture) {
        const std::string name = std::filesystem::path(path).filename().string();
        // A picture beyond the size limit is whole and good: calling it damaged would send the user looking
        // for a fault that is not there.
        const std::string message =
            tooLarge ? foundation::localizedString("\u201c%@\u201d is too large to open.")
                     : foundation::localizedString(
                           "\u201c%@\u201d cannot be read. It may be damaged, or not a JPEG or PNG picture.");
        ui::AlertView::create(foundation::localizedString("Cannot Open Photo"),
                              foundation::format(message, name), {}, foundation::localizedString("OK"))
            ->show();
        return;
    }
    if (auto d = delegate()) {
        ImagePickerMediaInfo info;
        info.originalImage = picture;
        info.referenceURL = "file://" + path;
        d->imagePickerController(*this, info);
    }
}

void ImagePickerController::cancel() {
    foundation::assertMainThread();
    if (auto d = delegate()) d->imagePickerControllerDidCancel(*this);
}

}  // namespace services
