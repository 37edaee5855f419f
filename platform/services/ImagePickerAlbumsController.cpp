/*
 * Shows the picker's album list. create sets the title and adds a Cancel button that forwards to
 * the picker while it still exists. loadView makes a table with this controller as its data source
 * and delegate. Each viewWillAppear reads the albums again from the picker's library, and table
 * rows map one to one onto albums_. Choosing a row asks the picker to show that album.
 */
#include "platform/services/ImagePickerAlbumsController.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/services/ImagePickerController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/TableViewCell.h"

namespace services {

namespace {
constexpr const char* kCellIdentifier = "ImagePickerAlbumCell";
}

std::shared_ptr<ImagePickerAlbumsController> ImagePickerAlbumsController::create(
    const std::shared_ptr<ImagePickerController>& picker) {
    auto controller = std::shared_ptr<ImagePickerAlbumsController>(new ImagePickerAlbumsController(picker));
    controller->setTitle(foundation::localizedString("Albums"));
    // The button holds only a weak reference and does not keep the picker alive; once the picker
    // is gone, Cancel does nothing.
    std::weak_ptr<ImagePickerController> weakPicker = picker;
    controller->navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithSystemItem(
        ui::BarButtonSystemItem::Cancel, [weakPicker](ui::BarButtonItem&) {
            if (auto p = weakPicker.lock()) p->cancel();
        }));
    return controller;
}

// An album with an empty name is the library's own folder and shows as "Saved Photos".
std::string ImagePickerAlbumsController::displayName(const PhotoLibrary::Album& album) {
    return album.name.empty() ? foundation::localizedString("Saved Photos") : album.name;
}

void ImagePickerAlbumsController::loadView() {
    // The frame is only a starting size: the autoresizing mask makes the table follow its view.
    table_ = ui::TableView::create(graphics::Rect::make(0, 0, 320, 480));
    table_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // shared_from_this needs a shared_ptr owner, which create always provides; the cast is needed
    // because it yields the base type.
    auto self = std::static_pointer_cast<ImagePickerAlbumsController>(shared_from_this());
    table_->setDataSource(self);
    table_->setTableDelegate(self);
    setView(table_);
}

void ImagePickerAlbumsController::viewWillAppear(bool) {
    foundation::assertMainThread();
    // Without a picker, albums_ keeps its last list, and the reload shows that.
    if (auto picker = picker_.lock()) albums_ = picker->photoLibrary()->albums();
    table_->reloadData();
}

int ImagePickerAlbumsController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(albums_.size());
}

std::shared_ptr<ui::TableViewCell> ImagePickerAlbumsController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kCellIdentifier);
    // at() throws on a row outside albums_, so the row count and the list must come from the same
    // reload.
    const auto& album = albums_.at(static_cast<size_t>(path.row));
    cell->textLabel()->setText(displayName(album));
    cell->detailTextLabel()->setText(std::to_string(album.photoPaths.size()));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void ImagePickerAlbumsController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                   const ui::IndexPath& path) {
    // Animated deselection keeps the row from staying highlighted when the user comes back.
    table.deselectRowAtIndexPath(path, true);
    if (auto picker = picker_.lock()) picker->showAlbum(albums_.at(static_cast<size_t>(path.row)));
}

}  // namespace services
