#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Image.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/GridView.h"

namespace services {

class ImagePickerController;

// The image picker's grid of one album's thumbnails; a tap picks the picture. A picture that cannot be read
// shows "Cannot Read" in its cell, one beyond the size limit "Too Large".
//
// Threads: everything here belongs to the main thread except decoding: thumbnails are decoded one at a
// time on the controller's own queue, in the order cells asked for them, and handed back on the main queue,
// so scrolling never waits for a file.
class ImagePickerPhotosController : public ui::ViewController,
                                    public ui::GridViewDataSource,
                                    public ui::GridViewActionDelegate {
    TN_OBJECT(ImagePickerPhotosController, ui::ViewController);

public:
    static std::shared_ptr<ImagePickerPhotosController> create(
        const std::shared_ptr<ImagePickerController>& picker, PhotoLibrary::Album album);

    void loadView() override;

    int numberOfItemsInGridView(ui::GridView& grid) override;
    graphics::Size gridViewSizeForItemsInInterfaceOrientation(ui::GridView& grid, int orientation) override;
    std::shared_ptr<ui::GridViewCell> gridViewCellForItemAtIndex(ui::GridView& grid, int index) override;
    void gridViewDidTapOnItemAtIndex(ui::GridView& grid, int index) override;

    static constexpr float kThumbnailSide = 75;
    struct Thumbnail {
        graphics::ImagePtr image;  // nullptr for a picture that cannot be read
        bool tooLarge = false;     // no image, as the picture is beyond the size limit
    };
    // Any thread.
    static Thumbnail decodeThumbnail(const std::string& path);

private:
    ImagePickerPhotosController(std::weak_ptr<ImagePickerController> picker, PhotoLibrary::Album album)
        : ViewController({}), picker_(std::move(picker)), album_(std::move(album)) {}
    // Asks the decoding queue for a thumbnail not yet known or on its way.
    void requestThumbnail(int index);
    void thumbnailDecoded(int index, const Thumbnail& thumbnail);
    std::string fileNameAt(int index) const;

    std::weak_ptr<ImagePickerController> picker_;
    PhotoLibrary::Album album_;
    std::shared_ptr<ui::GridView> grid_;
    // Decoded thumbnails, without an image for pictures that cannot be read: remembered either way.
    std::map<int, Thumbnail> thumbnails_;
    std::set<int> pending_;
    std::shared_ptr<foundation::dispatch::SerialQueue> decodeQueue_;
};

}  // namespace services
