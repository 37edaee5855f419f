#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Image.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ProgressHud.h"

namespace services {

class ImagePickerController;

// Raw value as the platform's; the photo library is the one source there is.
enum class ImagePickerControllerSourceType { PhotoLibrary = 0 };
inline constexpr const char* kImagePickerMediaTypeImage = "public.image";

// What a pick hands over.
struct ImagePickerMediaInfo {
    graphics::ImagePtr originalImage;  // the whole picture as stored, with its orientation
    std::string mediaType = kImagePickerMediaTypeImage;
    std::string referenceURL;  // file URL of the picked picture
};

// Told on the main thread; the picker does not close itself, its presenter does.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerController(ImagePickerController& picker, const ImagePickerMediaInfo& info) = 0;
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker) = 0;
};

// Picks one picture from the photo library: a list of albums (the library's own folder and its album
// folders), then a grid of an album's thumbnails; a tap reads the whole picture (JPEG or PNG) on the decoding
// queue, under a spinner that takes every touch until the picture is read. A picture that cannot be read
// says so in an alert and the picker stays open. Shown modally on phones and in a popover on tablets, by its
// presenter. Main thread only, except the decoding of a picked picture, which touches only its path and
// the picture it makes.
class ImagePickerController : public ui::NavigationController {
    TN_OBJECT(ImagePickerController, ui::NavigationController);

public:
    static std::shared_ptr<ImagePickerController> create(
        std::shared_ptr<PhotoLibrary> library = PhotoLibrary::create());

    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    ImagePickerControllerSourceType sourceType() const { return sourceType_; }
    void setSourceType(ImagePickerControllerSourceType t) { sourceType_ = t; }
    // Only still pictures exist in the library; the list is kept for the caller's sake.
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
    const std::shared_ptr<PhotoLibrary>& photoLibrary() const { return library_; }

    // From the picker's own screens.
    void showAlbum(const PhotoLibrary::Album& album);
    // Ignored while an earlier pick is still being read.
    void pickPhotoAtPath(const std::string& path);
    void cancel();

    // The spinner shown while a picked picture is read; nullptr otherwise.
    const std::shared_ptr<ui::ProgressHud>& progressHud() const { return hud_; }
    // Where picked pictures are read: the global queue unless set.
    void setDecodeQueue(std::shared_ptr<foundation::dispatch::Queue> queue) {
        decodeQueue_ = std::move(queue);
    }

private:
    explicit ImagePickerController(std::shared_ptr<PhotoLibrary> library) : library_(std::move(library)) {}
    void photoRead(const std::string& path, const graphics::ImagePtr& picture, bool tooLarge);

    std::shared_ptr<PhotoLibrary> library_;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    ImagePickerControllerSourceType sourceType_ = ImagePickerControllerSourceType::PhotoLibrary;
    std::vector<std::string> mediaTypes_{kImagePickerMediaTypeImage};
    std::shared_ptr<ui::ProgressHud> hud_;
    std::shared_ptr<foundation::dispatch::Queue> decodeQueue_;
};

}  // namespace services
