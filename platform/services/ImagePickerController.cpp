#include "platform/services/ImagePickerController.h"

#include <filesystem>

#include "platform/foundation/Localization.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/ImageScaling.h"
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
    foundation::ErrorPtr error;
    const auto image = graphics::ImageFile::read(path, {}, &error);
    const auto upright = image ? graphics::uprightImage(*image) : nullptr;
    if (!upright) {
        const std::string name = std::filesystem::path(path).filename().string();
        ui::AlertView::create(
            foundation::localizedString("Cannot Open Photo"),
            foundation::format(foundation::localizedString(
                                   "\u201c%@\u201d cannot be read. It may be damaged, or not a JPEG or "
                                   "PNG picture."),
                               name),
            {}, foundation::localizedString("OK"))
            ->show();
        return;
    }
    if (auto d = delegate()) {
        ImagePickerMediaInfo info;
        info.originalImage = upright;
        info.referenceURL = "file://" + path;
        d->imagePickerController(*this, info);
    }
}

void ImagePickerController::cancel() {
    foundation::assertMainThread();
    if (auto d = delegate()) d->imagePickerControllerDidCancel(*this);
}

}  // namespace services
