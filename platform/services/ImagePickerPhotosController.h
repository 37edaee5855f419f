#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/GridView.h"

namespace services {

class ImagePickerController;

// The image picker's grid of one album's thumbnails; a tap picks the picture. A picture that cannot be read
// shows "Cannot Read" in its cell. Main thread only.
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

private:
    ImagePickerPhotosController(std::weak_ptr<ImagePickerController> picker, PhotoLibrary::Album album)
        : ViewController({}), picker_(std::move(picker)), album_(std::move(album)) {}
    // nullptr for a picture that cannot be read; remembered either way.
    graphics::ImagePtr thumbnailAt(int index);

    std::weak_ptr<ImagePickerController> picker_;
    PhotoLibrary::Album album_;
    std::shared_ptr<ui::GridView> grid_;
    std::map<int, graphics::ImagePtr> thumbnails_;
};

}  // namespace services
