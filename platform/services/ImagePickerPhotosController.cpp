/*
 * Fills a grid with one album's thumbnails and hands a tapped picture's path to the picker. The
 * grid asks for each cell. A cell whose thumbnail is already known shows it at once. Otherwise the
 * cell shows a loading state, requestThumbnail sends the path to a serial queue, and the
 * decodeThumbnail result comes back on the main queue to thumbnailDecoded. thumbnails_ and
 * pending_ are touched only on the main thread, so while the controller lives each index is
 * decoded at most once, and unreadable results are kept like readable ones.
 */
#include "platform/services/ImagePickerPhotosController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/foundation/Localization.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/graphics/DrawableImage.h"
#include "platform/graphics/ImageCoding.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/ImageScaling.h"
#include "platform/services/ImagePickerAlbumsController.h"
#include "platform/services/ImagePickerController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/NavigationBar.h"

namespace services {

namespace {

// Used both as the gap between items and as every edge inset of the grid.
constexpr float kSpacing = 4;

// A thumbnail, or the words that say its picture cannot be read or is too large. Named after the picture's
// file so that a person (or a test) can find it.
class ImagePickerThumbnailCell : public ui::GridViewCell {
    TN_OBJECT(ImagePickerThumbnailCell, ui::GridViewCell);

public:
    // The image view and the label both fill the cell, with the label on top; the label is two
    // lines of bold 11-point text, inset by 2 on each side.
    static std::shared_ptr<ImagePickerThumbnailCell> make(const graphics::Rect& frame) {
        auto cell = std::shared_ptr<ImagePickerThumbnailCell>(new ImagePickerThumbnailCell(frame));
        // ScaleAspectFill draws past the cell's bounds, and clipping keeps that overflow out of
        // the neighbouring cells.
        cell->setClipsToBounds(true);
        cell->setBackgroundColor(graphics::Color::darkGrayColor());
        cell->imageView_ = ui::ImageView::create(cell->bounds());
        cell->imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
        cell->imageView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        cell->addSubview(cell->imageView_);
        cell->label_ = ui::Label::create(cell->bounds().insetBy(2, 2));
        cell->label_->setFont(graphics::Font::boldSystemFont(11));
        cell->label_->setTextColor(graphics::Color::whiteColor());
        cell->label_->setTextAlignment(ui::TextAlignment::Center);
        cell->label_->setNumberOfLines(2);
        cell->addSubview(cell->label_);
        return cell;
    }
    graphics::ImagePtr visibleImage() const override { return imageView_->visibleImage(); }
    // While its picture is being decoded.
    void showLoading(const std::string& name) {
        setAccessibilityLabel(name);
        // A reused cell still holds its previous picture, which must not show under another file's
        // name.
        imageView_->setImage(nullptr);
        label_->setHidden(true);
    }
    // A null thumbnail: the picture cannot be read, or is beyond the size limit, which is no fault.
    void show(const std::string& name, const ImagePickerPhotosController::Thumbnail& thumbnail) {
        setAccessibilityLabel(name);
        imageView_->setImage(thumbnail.image);
        // The text is set even when an image arrives, but the next line hides it then; with a null
        // image and tooLarge false, "Cannot Read" shows.
        label_->setText(thumbnail.tooLarge ? foundation::localizedString("Too Large")
                                           : foundation::localizedString("Cannot Read"));
        label_->setHidden(thumbnail.image != nullptr);
    }

private:
    explicit ImagePickerThumbnailCell(const graphics::Rect& frame) : GridViewCell(frame) {}

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> label_;
};

}  // namespace

std::shared_ptr<ImagePickerPhotosController> ImagePickerPhotosController::create(
    const std::shared_ptr<ImagePickerController>& picker, PhotoLibrary::Album album) {
    auto controller = std::shared_ptr<ImagePickerPhotosController>(
        new ImagePickerPhotosController(picker, std::move(album)));
    controller->setTitle(ImagePickerAlbumsController::displayName(controller->album_));
    // The button holds the picker only weakly, so it does not keep a closed picker alive, and a
    // tap after that does nothing.
    std::weak_ptr<ImagePickerController> weakPicker = picker;
    controller->navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithSystemItem(
        ui::BarButtonSystemItem::Cancel, [weakPicker](ui::BarButtonItem&) {
            if (auto p = weakPicker.lock()) p->cancel();
        }));
    return controller;
}

void ImagePickerPhotosController::loadView() {
    // The initial frame is only a starting size; the autoresizing mask fits the grid to its
    // container.
    grid_ = ui::GridView::create(graphics::Rect::make(0, 0, 320, 480));
    grid_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    grid_->setBackgroundColor(graphics::Color::whiteColor());
    grid_->setItemSpacing(kSpacing);
    grid_->setMinEdgeInsets({kSpacing, kSpacing, kSpacing, kSpacing});
    grid_->setCenterGrid(false);
    // This works because the constructor is private and create is the only maker, so the
    // controller is always owned by a shared_ptr.
    auto self = std::static_pointer_cast<ImagePickerPhotosController>(shared_from_this());
    grid_->setDataSource(self);
    grid_->setActionDelegate(self);
    setView(grid_);
    grid_->reloadData();
}

int ImagePickerPhotosController::numberOfItemsInGridView(ui::GridView&) {
    return static_cast<int>(album_.photoPaths.size());
}

// Every item is the same square, whatever the orientation.
graphics::Size ImagePickerPhotosController::gridViewSizeForItemsInInterfaceOrientation(ui::GridView&, int) {
    return {kThumbnailSide, kThumbnailSide};
}

ImagePickerPhotosController::Thumbnail ImagePickerPhotosController::decodeThumbnail(const std::string& path) {
    // The decoders shrink a large picture while they read it, so even a large picture costs little here;
    // the cell fills with the picture's middle, so it is the short side that must reach twice the cell.
    const float wanted = kThumbnailSide * 2;
    graphics::DecodeOptions options;
    // This is the fallback when the file's size cannot be read or is zero, which also keeps the
    // division below from dividing by zero.
    options.minimumLongSide = static_cast<int>(wanted);
    if (const auto info = graphics::ImageFile::readInfo(path);
        info && info->pixelWidth > 0 && info->pixelHeight > 0) {
        const float longSide = float(std::max(info->pixelWidth, info->pixelHeight));
        const float shortSide = float(std::min(info->pixelWidth, info->pixelHeight));
        // For example, a 4000x3000 picture gives ceil(150 * 4000 / 3000) = 200, so its short side
        // reaches 150.
        options.minimumLongSide = static_cast<int>(std::ceil(wanted * longSide / shortSide));
    }
    foundation::ErrorPtr error;
    // A long strip may still come out longer than can be drawn: it is brought within that first.
    const auto image = graphics::shrinkToDrawable(graphics::ImageFile::read(path, options, &error));
    // With no image, tooLarge is true only when the error says the picture is too large; any other
    // failure means "Cannot Read".
    if (!image) return {nullptr, graphics::isTooLargeImageError(error)};
    const float shortSide = std::min(image->size().width, image->size().height);
    // The factor never exceeds 1, so small pictures are not enlarged, and the max with 1 guards
    // against a zero side. If the decoder returns 400x300, the factor is 0.5 and the result is
    // 200x150.
    const float factor = std::min(1.0f, kThumbnailSide * 2 / std::max(shortSide, 1.0f));
    // The max with 1 keeps a side from truncating to zero pixels.
    return {graphics::resizeImage(*image, std::max(1, int(image->size().width * factor)),
                                  std::max(1, int(image->size().height * factor))),
            false};
}

std::string ImagePickerPhotosController::fileNameAt(int index) const {
    // Only the file name, without its directories, labels the cell.
    return std::filesystem::path(album_.photoPaths.at(static_cast<size_t>(index))).filename().string();
}

void ImagePickerPhotosController::requestThumbnail(int index) {
    // The index is marked pending before any work is queued, so a second request for it, known or
    // in flight, returns here.
    if (thumbnails_.count(index) || !pending_.insert(index).second) return;
    // The queue is made on first use; being serial, it decodes one thumbnail at a time in request
    // order.
    if (!decodeQueue_) decodeQueue_ = foundation::dispatch::SerialQueue::create("picker thumbnails");
    std::weak_ptr<ImagePickerPhotosController> weak =
        std::static_pointer_cast<ImagePickerPhotosController>(shared_from_this());
    // The path is copied into the task so the decoding thread never reads album_, and the weak
    // pointer keeps queued work from holding the controller alive.
    decodeQueue_->async([weak, index, path = album_.photoPaths.at(static_cast<size_t>(index))] {
        // A picker closed meanwhile needs nothing more.
        if (weak.expired()) return;
        auto thumbnail = decodeThumbnail(path);
        // The result goes back to the main queue, because thumbnails_, pending_ and the cells
        // belong to the main thread.
        foundation::dispatch::mainQueue().async([weak, index, thumbnail] {
            if (auto self = weak.lock()) self->thumbnailDecoded(index, thumbnail);
        });
    });
}

void ImagePickerPhotosController::thumbnailDecoded(int index, const Thumbnail& thumbnail) {
    foundation::assertMainThread();
    pending_.erase(index);
    // A null result is stored too, so a failed picture is not decoded again each time its cell
    // scrolls back.
    thumbnails_[index] = thumbnail;
    // The cell that asked may have scrolled away and now show another picture.
    if (auto cell = std::dynamic_pointer_cast<ImagePickerThumbnailCell>(
            grid_ ? grid_->cellForItemAtIndex(index) : nullptr))
        cell->show(fileNameAt(index), thumbnail);
}

std::shared_ptr<ui::GridViewCell> ImagePickerPhotosController::gridViewCellForItemAtIndex(ui::GridView& grid,
                                                                                          int index) {
    // A dequeued cell of any other type casts to null, and a fresh cell is made instead.
    auto cell = std::dynamic_pointer_cast<ImagePickerThumbnailCell>(grid.dequeueReusableCell());
    if (!cell)
        cell = ImagePickerThumbnailCell::make(graphics::Rect::make(0, 0, kThumbnailSide, kThumbnailSide));
    if (const auto known = thumbnails_.find(index); known != thumbnails_.end()) {
        cell->show(fileNameAt(index), known->second);
    } else {
        cell->showLoading(fileNameAt(index));
        // If a decode for this index is already pending, nothing is queued; thumbnailDecoded later
        // fills whichever cell the grid then shows at this index.
        requestThumbnail(index);
    }
    return cell;
}

void ImagePickerPhotosController::gridViewDidTapOnItemAtIndex(ui::GridView&, int index) {
    foundation::assertMainThread();
    // Once the picker is gone, a tap does nothing.
    if (auto picker = picker_.lock())
        picker->pickPhotoAtPath(album_.photoPaths.at(static_cast<size_t>(index)));
}

}  // namespace services
