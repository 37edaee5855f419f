#pragma once

#include <memory>
#include <vector>

#include "platform/services/PhotoLibrary.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/TableView.h"

namespace services {

class ImagePickerController;

// The image picker's first screen: one row for each album with its number of pictures. Read again each time
// it appears, so pictures saved meanwhile show. Main thread only.
class ImagePickerAlbumsController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
    TN_OBJECT(ImagePickerAlbumsController, ui::ViewController);

public:
    static std::shared_ptr<ImagePickerAlbumsController> create(
        const std::shared_ptr<ImagePickerController>& picker);

    void loadView() override;
    void viewWillAppear(bool animated) override;

    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // The name a row shows; the library's own folder has none of its own.
    static std::string displayName(const PhotoLibrary::Album& album);

private:
    explicit ImagePickerAlbumsController(std::weak_ptr<ImagePickerController> picker)
        : ViewController({}), picker_(std::move(picker)) {}

    std::weak_ptr<ImagePickerController> picker_;
    std::shared_ptr<ui::TableView> table_;
    std::vector<PhotoLibrary::Album> albums_;
};

}  // namespace services
