#pragma once

#include <memory>
#include <optional>
#include <string>

#include "album/AlbumQuickViewHost.h"
#include "platform/graphics/Image.h"

namespace gpu {
class PictureSource;
}
class LSLens;

// The screen that shows the photo just taken, made from the interface file "AlbumQuickViewController":
// one quick view whose actions it carries out for that photo (share, open in, the Instagram hand-off,
// save to the photo library, delete). A background tap or a finished delete hides the quick view, and
// the screen then dismisses itself. Main thread, except the save and delete jobs, which run on the
// progress overlay's worker thread with the path they were handed and touch no view.
class AlbumQuickViewController : public AlbumQuickViewHost {
    TN_OBJECT(AlbumQuickViewController, AlbumQuickViewHost);

public:
    static std::shared_ptr<AlbumQuickViewController> create();

    // The album file to show; set before the screen appears. Without one the screen shows the newest
    // photo of the album, the one the camera wrote last.
    const std::optional<std::string>& imageFullPath() const { return imageFullPath_; }
    void setImageFullPath(std::optional<std::string> path) { imageFullPath_ = std::move(path); }

    void bindInterface(ui::InterfaceBinder& binder) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    // Opens the file in the quick view; false when there is no photo to show.
    bool loadImageToShow();

    void albumQuickViewDidShow(AlbumQuickView& view) override;
    // The photo was closed or deleted: back to the camera.
    void albumQuickViewDidHide(AlbumQuickView& view) override;

    // Edit mode: no screen enters it.
    void editImage(graphics::ImagePtr image, std::shared_ptr<LSLens> lens);
    void loadButtonTouched();
    void loadEditImageViews();

    bool isEditable() const { return editable_; }

    static constexpr int kSaveSheetTag = 7001;
    static constexpr int kDeleteSheetTag = 7002;

protected:
    AlbumQuickViewController();

private:
    std::optional<std::string> imageFullPath_;
    graphics::ImagePtr sourceImage_;
    std::shared_ptr<LSLens> lens_;
    bool editable_ = false;
    std::shared_ptr<gpu::PictureSource> sourcePicture_;
};
